#pragma once
// Reads and writes image files.
#include <string>

namespace Engine {

struct Texture;

// Main thread only.
class ImageCodec {
public:
    virtual ~ImageCodec() = default;
    // Decodes a PNG file into `out` (RGBA8, rows bottom to top). False with `error` set on failure.
    virtual bool Decode(const std::string& path, Texture& out, std::string* error) = 0;
    // Writes `image` as an opaque PNG. False with `error` set on failure.
    virtual bool WritePng(const Texture& image, const std::string& path, std::string* error) = 0;
};

// Has no codecs: every call fails with the reason.
class NullImageCodec : public ImageCodec {
public:
    bool Decode(const std::string&, Texture&, std::string* error) override { return Fail(error); }
    bool WritePng(const Texture&, const std::string&, std::string* error) override { return Fail(error); }

private:
    static bool Fail(std::string* error) {
        if (error) *error = "no image codec on this platform";
        return false;
    }
};

}  // namespace Engine
