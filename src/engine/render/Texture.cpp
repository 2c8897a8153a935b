/*
 * Keeps one table of named textures for the whole program and makes the built-in ones on demand.
 * Find looks in the table first, so an image registered under a built-in name takes its place, and
 * it stores what it makes so that later calls share it.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>


namespace Engine {

std::unordered_map<std::string, std::shared_ptr<Texture>>& Textures::Table() {
    static std::unordered_map<std::string, std::shared_ptr<Texture>> table;
    return table;
}

std::shared_ptr<Texture> Textures::MakeRadial(int size, glm::vec3 rgb, float falloff) {
    auto t = std::make_shared<Texture>();
    t->Resize(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres mapped to -1..1: at size 64, x = 0 gives -0.984 and x = 63 gives
            // 0.984, so the dot is symmetric.
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float r2 = u * u + v * v;
            // Fades to exactly zero at the edge so the quad never shows.
            const float a = r2 >= 1 ? 0.0f : std::exp(-falloff * r2) * (1 - r2);
            std::uint8_t* p = t->At(x, y);
            // The colour has to lie in 0..1, as it is not clamped before the cast.
            p[0] = static_cast<std::uint8_t>(rgb.r * 255);
            p[1] = static_cast<std::uint8_t>(rgb.g * 255);
            p[2] = static_cast<std::uint8_t>(rgb.b * 255);
            p[3] = static_cast<std::uint8_t>(std::clamp(a, 0.0f, 1.0f) * 255 + 0.5f);
        }
    return t;
}

std::shared_ptr<Texture> Textures::Find(const std::string& name) {
    auto& table = Table();
    if (auto it = table.find(name); it != table.end()) return it->second;
    std::shared_ptr<Texture> made;
    if (name == "white") {
        made = std::make_shared<Texture>();
        made->Resize(2, 2);
        std::fill(made->pixels.begin(), made->pixels.end(), 255);
        made->mipmaps = false;
    } else if (name == "particle") {
        made = MakeRadial(64, {1, 1, 1}, 3.0f);
    } else if (name == "blob") {
        made = MakeRadial(64, {0, 0, 0}, 2.0f);
    }
    // An unknown name is not stored; it gives null until Register supplies an image.
    if (made) table[name] = made;
    return made;
}

void Textures::Register(const std::string& name, std::shared_ptr<Texture> texture) {
    Table()[name] = std::move(texture);
}

}  // namespace Engine
