#pragma once
// Image data: RGBA8, or one alpha channel for masks such as a font's glyphs
// (drawn as white with that alpha, a quarter of the memory). Materials name their textures; the registry maps names to
// images so that the scene can be described before any GPU exists.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

enum class PixelFormat : std::uint8_t {
    Rgba8,   // four bytes a texel: red, green, blue, straight alpha
    Alpha8,  // one byte a texel: alpha, drawn as white with it
};

struct Texture {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgba8;  // set before Resize
    std::vector<std::uint8_t> pixels;  // rows bottom to top, Channels() bytes a texel
    bool linear = true;                // filtering; false = nearest
    bool mipmaps = true;
    bool repeat = false;
    std::uint64_t version = 0;

    void Touch() { ++version; }
    int Channels() const { return format == PixelFormat::Alpha8 ? 1 : 4; }
    void Resize(int w, int h) {
        width = w;
        height = h;
        pixels.assign(static_cast<std::size_t>(w) * h * Channels(), 0);
        Touch();
    }
    std::uint8_t* At(int x, int y) { return &pixels[(static_cast<std::size_t>(y) * width + x) * Channels()]; }
};

// Named textures of the running game. "white" always exists; "particle" (a
// soft round dot) and "blob" (a soft dark shadow) are made on first use.
class Textures {
public:
    static std::shared_ptr<Texture> Find(const std::string& name);
    static void Register(const std::string& name, std::shared_ptr<Texture> texture);
    // A texture of size x size pixels whose alpha falls off from the centre like
    // exp(-falloff r^2), r = 1 at the edge.
    static std::shared_ptr<Texture> MakeRadial(int size, glm::vec3 rgb, float falloff);

private:
    static std::unordered_map<std::string, std::shared_ptr<Texture>>& Table();
};

}  // namespace Engine
