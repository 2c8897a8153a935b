// Packs sprite images into one atlas picture and its sprite table, run by the
// build. Usage:
//   atlas_pack OUT.png OUT.json [--max-width PX] [--alias NEW=EXISTING]... NAME=IMAGE...
// Sprites are placed on shelves, tallest first, with a 2 px gap whose inner
// pixel repeats the sprite's edge, so filtered drawing never pulls in a neighbour.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int GAP = 2;

struct Sprite {
    std::string name;
    SDL_Surface* image = nullptr;  // RGBA32, owned
    int x = 0, y = 0;
};

bool ValidName(const std::string& name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "atlas_pack: %s\n", message.c_str());
    return 1;
}

std::uint32_t* Pixel(SDL_Surface* s, int x, int y) {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch) + x;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Fail("usage: atlas_pack OUT.png OUT.json [--max-width PX] [--alias NEW=OLD]... NAME=IMAGE...");
    const std::string outPng = argv[1];
    const std::string outJson = argv[2];
    int maxWidth = 1024;
    std::vector<Sprite> sprites;
    std::vector<std::pair<std::string, std::string>> aliases;
    for (int i = 3; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--max-width" && i + 1 < argc) {
            maxWidth = std::atoi(argv[++i]);
            continue;
        }
        const bool alias = arg == "--alias" && i + 1 < argc;
        if (alias) arg = argv[++i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return Fail("expected NAME=IMAGE, got " + arg);
        const std::string name = arg.substr(0, eq);
        const std::string value = arg.substr(eq + 1);
        if (!ValidName(name)) return Fail("bad sprite name: " + name);
        if (alias) {
            aliases.emplace_back(name, value);
            continue;
        }
        SDL_Surface* loaded = IMG_Load(value.c_str());
        if (!loaded) return Fail("cannot read " + value + ": " + IMG_GetError());
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) return Fail("cannot convert " + value + ": " + SDL_GetError());
        sprites.push_back({name, rgba});
    }
    if (sprites.empty()) return Fail("no sprites");

    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
        return a.image->h != b.image->h ? a.image->h > b.image->h : a.name < b.name;
    });
    int x = GAP, y = GAP, shelf = 0, width = 0;
    for (Sprite& s : sprites) {
        if (s.image->w + 2 * GAP > maxWidth) return Fail("sprite wider than the atlas: " + s.name);
        if (x + s.image->w + GAP > maxWidth) {
            x = GAP;
            y += shelf + GAP;
            shelf = 0;
        }
        s.x = x;
        s.y = y;
        x += s.image->w + GAP;
        shelf = std::max(shelf, s.image->h);
        width = std::max(width, x);
    }
    const int height = y + shelf + GAP;

    SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!atlas) return Fail(std::string("cannot make the atlas: ") + SDL_GetError());
    SDL_FillRect(atlas, nullptr, 0);
    for (const Sprite& s : sprites) {
        const int w = s.image->w, h = s.image->h;
        // Copy with the one-pixel edge ring: straight alpha, no blending.
        for (int yy = -1; yy <= h; ++yy)
            for (int xx = -1; xx <= w; ++xx)
                *Pixel(atlas, s.x + xx, s.y + yy) = *Pixel(s.image, std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1));
    }
    if (IMG_SavePNG(atlas, outPng.c_str()) != 0) return Fail("cannot write " + outPng + ": " + IMG_GetError());

    std::map<std::string, const Sprite*> byName;
    for (const Sprite& s : sprites)
        if (!byName.emplace(s.name, &s).second) return Fail("sprite named twice: " + s.name);
    for (const auto& [name, target] : aliases) {
        auto it = byName.find(target);
        if (it == byName.end()) return Fail("alias " + name + " names no sprite: " + target);
        if (!byName.emplace(name, it->second).second) return Fail("sprite named twice: " + name);
    }
    std::ofstream json(outJson, std::ios::binary);
    json << "{\"width\": " << width << ", \"height\": " << height << ",\n \"sprites\": {";
    bool first = true;
    for (const auto& [name, s] : byName) {
        json << (first ? "\n" : ",\n") << "  \"" << name << "\": {\"x\": " << s->x << ", \"y\": " << s->y
             << ", \"w\": " << s->image->w << ", \"h\": " << s->image->h << "}";
        first = false;
    }
    json << "\n }}\n";
    if (!json) return Fail("cannot write " + outJson);
    for (Sprite& s : sprites) SDL_FreeSurface(s.image);
    SDL_FreeSurface(atlas);
    return 0;
}
