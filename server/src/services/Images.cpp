/*
 * Draws the server's pictures in memory, encodes them as PNG and keeps them for later requests.
 * Get is the serving path: it checks the name, then looks in memory, then on disk, and only then
 * calls Render, whose result it stores in both places. Render picks a painter by kind, and each
 * painter fills a Canvas that turns itself into PNG bytes. Drawing depends only on kind and name,
 * so a lost or dropped picture can be made again. One mutex guards the memory cache and the set of
 * allowed names.
 */
#include "server/src/services/Images.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

namespace TournamentServer {
namespace {

// This counts pictures, not bytes.
constexpr std::size_t MEMORY_LIMIT = 512;

struct Rgba {
    std::uint8_t r, g, b, a;
};

// Pixels are stored row by row. Drawing replaces a pixel instead of blending, so a transparent
// colour cuts a hole into what was drawn before, and the order of shapes matters.
class Canvas {
public:
    Canvas(int w, int h, Rgba fill) : w(w), h(h), px(static_cast<std::size_t>(w * h), fill) {}

    // Points outside the picture are dropped, so shapes may reach over its edges.
    void Set(int x, int y, Rgba c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<std::size_t>(y * w + x)] = c;
    }
    // The right and bottom edges are exclusive: from 14 to 34 is 20 pixels, and adjoining
    // rectangles do not overlap.
    void Rect(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) Set(x, y, c);
    }
    void Disc(double cx, double cy, double r, Rgba c) {
        for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
            for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) Set(x, y, c);
    }
    template <typename Fn>
    void Each(Fn&& fn) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) fn(x, y, px[static_cast<std::size_t>(y * w + x)]);
    }

    std::string Png() const;

private:
    int w, h;
    std::vector<Rgba> px;
};

std::uint32_t Crc(const std::string& data) {
    return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// PNG stores its numbers with the highest byte first: 256 becomes 0, 0, 1, 0.
void Be32(std::string& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}

// The length counts the data alone, while the checksum covers the four type letters and the data.
void Chunk(std::string& out, const char* type, const std::string& data) {
    Be32(out, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    Be32(out, Crc(body));
}

std::string Canvas::Png() const {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(h * (w * 4 + 1)));
    for (int y = 0; y < h; ++y) {
        // PNG wants a filter byte before each row; 0 means the row is stored unfiltered. This is
        // the extra 1 in the reserved size.
        raw.push_back('\0');
        for (int x = 0; x < w; ++x) {
            const Rgba& c = px[static_cast<std::size_t>(y * w + x)];
            raw.push_back(static_cast<char>(c.r));
            raw.push_back(static_cast<char>(c.g));
            raw.push_back(static_cast<char>(c.b));
            raw.push_back(static_cast<char>(c.a));
        }
    }
    // The buffer gets zlib's worst-case size, so the output fits even when nothing shrinks.
    // compress2 then sets size to the real length, and the string is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(size);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    Be32(ihdr, static_cast<std::uint32_t>(w));
    Be32(ihdr, static_cast<std::uint32_t>(h));
    // The length is passed because the text contains zero bytes, where a plain conversion would
    // stop.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", packed);
    Chunk(out, "IEND", "");
    return out;
}

// Each step can be undone, so two different inputs never give the same result. Close inputs come
// out far apart, which keeps pictures with adjacent numbers from looking alike.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    return x ^ (x >> 33);
}

// Characters are taken as unsigned so that the hash is the same where char is signed. Changing it
// would give trophies a new look, except those already on disk.
std::uint64_t HashName(const std::string& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return Mix(h);
}

// The hue is folded at 360, so callers can add an offset to it, but it must not be negative. Hue
// 120 with full saturation and value gives hp 2 and x 0, hence pure green.
Rgba Hsv(double hue, double sat, double val) {
    double c = val * sat, hp = std::fmod(hue, 360.0) / 60.0, x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (hp < 1) r = c, g = x;
    else if (hp < 2) r = x, g = c;
    else if (hp < 3) g = c, b = x;
    else if (hp < 4) g = x, b = c;
    else if (hp < 5) r = x, b = c;
    else r = c, b = x;
    double m = val - c;
    auto to8 = [](double v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0, 1.0) * 255); };
    return {to8(r + m), to8(g + m), to8(b + m), 255};
}

std::string Avatar(std::uint64_t seed) {
    // Mix turns 0 into 0, and a zero hash sets no cells, so the offset keeps avatar 0 from being
    // blank.
    std::uint64_t h = Mix(seed + 0x1234);
    double hue = static_cast<double>(h % 360);
    Canvas c(128, 128, Hsv(hue, 0.25, 0.95));
    Rgba fg = Hsv(hue + 180, 0.7, 0.75);
    // A mirrored 5x5 pattern, like an identicon.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 3; ++x)
            if ((h >> (8 + y * 3 + x)) & 1) {
                // Bits 8 to 22 switch the 15 cells of the left three columns. Column x is repeated
                // at 4 - x, so the middle column lands on itself. Five cells of 20 pixels and two
                // margins of 14 fill the 128.
                c.Rect(14 + x * 20, 14 + y * 20, 34 + x * 20, 34 + y * 20, fg);
                c.Rect(14 + (4 - x) * 20, 14 + y * 20, 34 + (4 - x) * 20, 34 + y * 20, fg);
            }
    return c.Png();
}

std::string TournamentIcon(std::uint64_t id) {
    // 67 shares no factor with 360, so 360 ids in a row get different hues: 1 gives 67, 2 gives
    // 134.
    double hue = static_cast<double>((id * 67) % 360);
    Canvas c(256, 256, {0, 0, 0, 0});
    Rgba dark = Hsv(hue, 0.6, 0.25), light = Hsv(hue, 0.2, 0.95), accent = Hsv(hue + 150, 0.8, 0.85);
    c.Each([&](int x, int y, Rgba& p) {
        double dx = x - 127.5, dy = y - 127.5, r = std::sqrt(dx * dx + dy * dy);
        if (r > 120) return;
        // Adding 360 keeps the angle positive, and the other 9 degrees are half a segment, so
        // segment 0 is centred on angle 0: 369 / 18 is 20.5, which becomes 20 and then 0.
        int seg = static_cast<int>(std::floor((std::atan2(dy, dx) * 180 / M_PI + 369) / 18)) % 20;
        bool even = seg % 2 == 0;
        if (r > 104) p = dark;
        else if (r > 94 || (r > 56 && r < 64)) p = even ? accent : light;
        else if (r > 14) p = even ? dark : light;
        else if (r > 7) p = accent;
        else p = {200, 30, 30, 255};
    });
    return c.Png();
}

std::string ShopPack(std::uint64_t index) {
    Canvas c(256, 256, {0, 0, 0, 0});
    // Index 0 still shows one stack, and everything from 6 up shows six.
    int stacks = static_cast<int>(std::clamp<std::uint64_t>(index, 1, 6));
    for (int s = 0; s < stacks; ++s) {
        // Stacks are 34 pixels apart and centred on 128: three of them stand at 94, 128 and 162.
        double cx = 128 + (s - (stacks - 1) / 2.0) * 34;
        // Coins above the 30th row fall off the top of the picture; drawing them only costs time.
        int height = std::min(3 + s * 2 + static_cast<int>(std::min<std::uint64_t>(index, 64)), 30);
        for (int k = 0; k < height; ++k) {
            double cy = 220 - k * 9;
            // The lighter disc sits 3 pixels higher, leaving a dark rim below it. Coins go from
            // bottom to top so that each covers the one under it.
            c.Disc(cx, cy, 22, {150, 110, 20, 255});
            c.Disc(cx, cy - 3, 21, {240, 195, 60, 255});
        }
    }
    return c.Png();
}

std::string Trophy(const std::string& name) {
    std::uint64_t h = HashName(name);
    static constexpr std::array<Rgba, 3> METALS = {Rgba{205, 127, 50, 255}, Rgba{192, 192, 200, 255},
                                                   Rgba{240, 200, 60, 255}};
    Rgba metal = METALS[h % 3];
    Rgba shade = {static_cast<std::uint8_t>(metal.r * 0.7), static_cast<std::uint8_t>(metal.g * 0.7),
                  static_cast<std::uint8_t>(metal.b * 0.7), 255};
    Canvas c(256, 256, {0, 0, 0, 0});
    c.Disc(128, 96, 70, metal);
    // Squares off the upper half of the disc, leaving a cup with a round bottom.
    c.Rect(58, 26, 198, 96, metal);
    c.Disc(52, 80, 26, shade);
    c.Disc(204, 80, 26, shade);
    // Clears the middle of the two side discs to form handles, so it has to follow them.
    c.Disc(52, 80, 14, {0, 0, 0, 0});
    c.Disc(204, 80, 14, {0, 0, 0, 0});
    c.Rect(116, 160, 140, 204, shade);
    c.Rect(78, 204, 178, 230, metal);
    c.Disc(128, 90, 18, Hsv(static_cast<double>(h % 360), 0.7, 0.8));
    return c.Png();
}

std::string Promo(std::uint64_t id) {
    double hue = static_cast<double>((id * 97) % 360);
    Canvas c(600, 150, {0, 0, 0, 255});
    c.Each([&](int x, int y, Rgba& p) {
        // Integer division makes diagonal bands 24 pixels wide.
        bool stripe = ((x + y) / 24) % 2 == 0;
        p = Hsv(hue + x * 0.1, stripe ? 0.6 : 0.5, 0.55 + 0.4 * y / 150.0);
    });
    c.Disc(75, 75, 50, {255, 255, 255, 255});
    c.Disc(75, 75, 34, Hsv(hue + 180, 0.8, 0.8));
    return c.Png();
}

bool AllDigits(const std::string& s, std::size_t max) {
    return !s.empty() && s.size() <= max && std::all_of(s.begin(), s.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Neither dots nor slashes pass, so a name cannot point to another folder when Get builds a path
// from it.
bool SafeName(const std::string& s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || ch == '_' || ch == '-';
    });
}

}  // namespace

Images::Images(std::string f) : folder(std::move(f)) {}

std::optional<std::string> Images::Render(const std::string& kind, const std::string& name) {
    if (!IsValid(kind, name)) return std::nullopt;
    if (kind == "trophy") return Trophy(name);
    // IsValid lets through one to nine digits here, so the conversion cannot throw. Trophy names
    // are not numbers and have to be handled before it.
    std::uint64_t n = std::stoull(name);
    if (kind == "avatar") return Avatar(n);
    if (kind == "tournament") return TournamentIcon(n);
    if (kind == "shop") return ShopPack(n);
    if (kind == "promo") return Promo(n);
    return std::nullopt;
}

bool Images::IsValid(const std::string& kind, const std::string& name) {
    if (kind == "trophy") return SafeName(name);
    return (kind == "avatar" || kind == "tournament" || kind == "shop" || kind == "promo") && AllDigits(name, 9);
}

// A name that fails IsValid may be added, but Get still refuses it.
void Images::Allow(const std::string& kind, const std::string& name) {
    std::lock_guard lock(mutex);
    allowed.insert(kind + "/" + name);
}

// The lock is not held while reading or drawing, so a slow picture does not hold up the others.
// Two threads may then draw the same one; both get equal bytes and the cache keeps the first.
std::optional<std::string> Images::Get(const std::string& kind, const std::string& name) {
    // Checked before any path is built from the name.
    if (!IsValid(kind, name)) return std::nullopt;
    std::string key = kind + "/" + name;
    {
        std::lock_guard lock(mutex);
        // Leading zeros are refused, as 007 would otherwise be kept as a second copy of avatar 7.
        bool known = kind == "avatar" ? (name == "0" || name[0] != '0') && std::stoull(name) < AVATAR_COUNT
                                      : allowed.count(key) != 0;
        if (!known) return std::nullopt;
        auto it = memory.find(key);
        if (it != memory.end()) return it->second;
    }
    namespace fs = std::filesystem;
    std::optional<std::string> png;
    fs::path dir = fs::path(folder) / kind;
    fs::path file = dir / (name + ".png");
    if (!folder.empty()) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::stringstream bytes;
            bytes << in.rdbuf();
            png = bytes.str();
        }
    }
    // An empty file counts as missing and is drawn again.
    if (!png || png->empty()) {
        png = Render(kind, name);
        if (!png) return std::nullopt;
        if (!folder.empty()) {
            // Folder and rename errors are collected here instead of thrown, so the picture is
            // still returned when it cannot be kept on disk.
            std::error_code ec;
            fs::create_directories(dir, ec);
            static std::atomic<unsigned> counter{0};
            // The counter gives each writer its own temporary file, and the rename puts it in
            // place only after it is closed, so readers do not meet one still being written.
            fs::path tmp = dir / (name + ".png.tmp" + std::to_string(counter++));
            {
                std::ofstream out(tmp, std::ios::binary);
                out.write(png->data(), static_cast<std::streamsize>(png->size()));
            }
            fs::rename(tmp, file, ec);
            if (ec) fs::remove(tmp, ec);
        }
    }
    std::lock_guard lock(mutex);
    // The map is sorted by key, so the entry dropped is the first by name, not the oldest.
    if (memory.size() >= MEMORY_LIMIT) memory.erase(memory.begin());
    memory.emplace(key, *png);
    return png;
}

}  // namespace TournamentServer
