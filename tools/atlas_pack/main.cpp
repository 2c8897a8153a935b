// Packs sprite images into one atlas picture and its sprite table, run by the
// build. Usage:
//   atlas_pack OUT.png OUT.json [--max-width PX] [--alias NEW=EXISTING]... NAME=IMAGE...
// Sprites are placed on shelves, tallest first, with a 2 px gap whose inner
// pixel repeats the sprite's edge, so filtered drawing never pulls in a neighbour.
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// Two pixels give each of two neighbours its own ring pixel. With 1 both rings would share a
// pixel, and with 0 the first sprite's ring would start at column -1, outside the atlas.
constexpr int GAP = 2;

// RGBA pixels, top row first, one 32-bit word per pixel in file byte order.
struct Image {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * w + x]; }
    const std::uint32_t& At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * w + x]; }
};

struct Sprite {
    std::string name;
    Image image;
    int x = 0, y = 0;
};

// libpng's simplified read in two steps: the first reads the header and so gives the size of the
// buffer, the second decodes into it. A row stride of 0 means rows without padding, as At expects.
bool ReadPng(const std::string& path, Image& out, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = png.message;
        return false;
    }
    // Set after the header is read, since that call fills in the file's own format; libpng then
    // converts grey, palette or 16-bit files to 8-bit RGBA.
    png.format = PNG_FORMAT_RGBA;
    out.w = static_cast<int>(png.width);
    out.h = static_cast<int>(png.height);
    out.pixels.assign(static_cast<std::size_t>(out.w) * out.h, 0);
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        error = png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const Image& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.w);
    png.height = static_cast<png_uint_32>(image.h);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        error = png.message;
        return false;
    }
    return true;
}

// Names go into the JSON between quotes without escaping, so only letters, digits, '_' and '-'
// pass. The cast keeps bytes above 127 from reaching isalnum as negative values, which is
// undefined.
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
        // A last --max-width or --alias without its value falls through to the NAME=IMAGE check
        // and is refused for lacking '='. A width that is no number becomes 0, which then fails on
        // the first sprite.
        if (arg == "--max-width" && i + 1 < argc) {
            maxWidth = std::atoi(argv[++i]);
            continue;
        }
        const bool alias = arg == "--alias" && i + 1 < argc;
        if (alias) arg = argv[++i];
        // The first '=' splits, so an image path may contain more of them.
        const auto eq = arg.find('=');
        if (eq == std::string::npos) return Fail("expected NAME=IMAGE, got " + arg);
        const std::string name = arg.substr(0, eq);
        const std::string value = arg.substr(eq + 1);
        if (!ValidName(name)) return Fail("bad sprite name: " + name);
        if (alias) {
            aliases.emplace_back(name, value);
            continue;
        }
        Sprite sprite{name, {}};
        std::string error;
        if (!ReadPng(value, sprite.image, error)) return Fail("cannot read " + value + ": " + error);
        sprites.push_back(std::move(sprite));
    }
    if (sprites.empty()) return Fail("no sprites");

    // Tallest first wastes little height on a shelf; the name breaks ties, so the order of the
    // arguments does not change the layout.
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
        return a.image.h != b.image.h ? a.image.h > b.image.h : a.name < b.name;
    });
    // With a limit of 100, sprites of 60x30 and 40x20 go to (2, 2) and, as 64 + 40 + 2 passes 100,
    // to (2, 34) on a new shelf; the atlas becomes 64 wide and 56 high.
    int x = GAP, y = GAP, shelf = 0, width = 0;
    for (Sprite& s : sprites) {
        if (s.image.w + 2 * GAP > maxWidth) return Fail("sprite wider than the atlas: " + s.name);
        if (x + s.image.w + GAP > maxWidth) {
            x = GAP;
            y += shelf + GAP;
            shelf = 0;
        }
        s.x = x;
        s.y = y;
        x += s.image.w + GAP;
        shelf = std::max(shelf, s.image.h);
        width = std::max(width, x);
    }
    const int height = y + shelf + GAP;

    Image atlas{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)};
    for (const Sprite& s : sprites) {
        // Clamping the source makes -1 read column 0 and w read column w - 1, corners included.
        const int w = s.image.w, h = s.image.h;
        // Copy with the one-pixel edge ring: straight alpha, no blending.
        for (int yy = -1; yy <= h; ++yy)
            for (int xx = -1; xx <= w; ++xx)
                atlas.At(s.x + xx, s.y + yy) = s.image.At(std::clamp(xx, 0, w - 1), std::clamp(yy, 0, h - 1));
    }
    if (std::string error; !WritePng(outPng, atlas, error)) return Fail("cannot write " + outPng + ": " + error);

    // Sorted by name, so the table has a stable order. The pointers hold because sprites no longer
    // changes.
    std::map<std::string, const Sprite*> byName;
    for (const Sprite& s : sprites)
        if (!byName.emplace(s.name, &s).second) return Fail("sprite named twice: " + s.name);
    // An alias shares its target's rectangle. It may name an alias given before it, but not one
    // given later.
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
             << ", \"w\": " << s->image.w << ", \"h\": " << s->image.h << "}";
        first = false;
    }
    json << "\n }}\n";
    if (!json) return Fail("cannot write " + outJson);
    return 0;
}
