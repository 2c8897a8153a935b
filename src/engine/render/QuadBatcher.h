#pragma once
// Collects the 2D quads of the user interface for one frame, in screen pixels
// with the origin at the bottom-left. Rounded corners, outlines, soft edges
// and gradients are worked out per pixel by the shader, so they stay crisp at
// any size. Quads are grouped into batches that share a texture and a clip.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/math/Rect.h"

namespace Engine {

class Font;

struct UiVertex {
    glm::vec2 position;  // pixels
    glm::vec2 uv;        // texture coordinates
    glm::vec2 local;     // 0..1 across the quad
    glm::vec4 color;
    glm::vec4 color2;  // far end of a gradient
    glm::vec4 shape;   // x corner radius px, y gradient (0 none, 1 bottom-to-top, 2 left-to-right), zw size px
    glm::vec4 shape2;  // x outline width px (0 = filled), y edge softness px
};

struct UiBatch {
    std::string texture;  // "white" when untextured
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    bool clipped = false;
    Rect clip;  // pixels, bottom-left origin
};

enum class TextAlign { Left, Center, Right };

// How a quad is shaded: colours, rounded-box shape and texture window. The
// shape is measured along the quad's own edges, so it holds for rotated quads.
struct QuadStyle {
    glm::vec4 color{1}, color2{1};
    glm::vec4 shape{0};   // x corner radius px, y gradient (0 none, 1 bottom-to-top, 2 left-to-right)
    glm::vec4 shape2{0};  // x outline width px (0 = filled), y edge softness px
    glm::vec4 uvRect{0, 0, 1, 1};
};

class QuadBatcher {
public:
    void Clear();

    // A quad of any shape: corners counter-clockwise from the bottom-left, in
    // pixels; each corner takes its texture coordinate from `uv`.
    void Quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uv)[4], const std::string& texture,
              const QuadStyle& style);
    // Same, with the texture window of `style.uvRect` spread over the corners.
    void Quad(const glm::vec2 (&corners)[4], const std::string& texture, const QuadStyle& style);

    // Rectangles, radii, outlines and softness in pixels, origin bottom-left.
    void Solid(const Rect& r, const glm::vec4& color);
    // uvRect: (u0, v0, u1, v1) of the texture, v up.
    void Textured(const Rect& r, const std::string& texture, const glm::vec4& color,
                  const glm::vec4& uvRect = {0, 0, 1, 1});
    void RoundedRect(const Rect& r, float radius, const glm::vec4& color, float outline = 0, float softness = 0);
    void Gradient(const Rect& r, const glm::vec4& from, const glm::vec4& to, bool vertical = true, float radius = 0);
    // One line of text with its baseline at `pos.y`; `size` is the em size in pixels. Returns the width
    // in pixels. `font` is only used during the call.
    float Text(Font& font, std::string_view text, glm::vec2 pos, float size, const glm::vec4& color,
               TextAlign align = TextAlign::Left);

    // Quads added until the matching PopClip are cut to `r` (within the enclosing clip).
    void PushClip(const Rect& r);
    void PopClip();

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& Indices() const { return indices_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }
    std::size_t QuadCount() const { return vertices_.size() / 4; }

private:
    void Add(const Rect& r, const std::string& texture, const QuadStyle& s);
    UiBatch& BatchFor(const std::string& texture);

    std::vector<UiVertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<UiBatch> batches_;
    std::vector<Rect> clips_;
};

}  // namespace Engine
