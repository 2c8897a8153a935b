/*
 * Appends quads to shared vertex and index arrays and records which index range belongs to which
 * texture and clip. The rectangle helpers and Text fill a QuadStyle and go through Add, while Quad
 * takes free corners; both ask BatchFor for the batch to extend. Indices are appended in call
 * order, so later quads come later in the draw list. The clip stack affects quads added after a
 * push or pop, not earlier ones.
 */
#include "engine/render/QuadBatcher.h"

#include <algorithm>

#include "engine/render/Font.h"

namespace Engine {

void QuadBatcher::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    // Also drops clips left without a matching PopClip, so they cannot cut the next frame's quads.
    clips_.clear();
}

// Returns the batch the next quad belongs to. The caller must append its indices and raise
// `indexCount` before asking again, since a new batch starts at the current end of the indices.
// The reference holds until another batch is added.
UiBatch& QuadBatcher::BatchFor(const std::string& texture) {
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect{};
    if (!batches_.empty()) {
        // Compares with the last batch alone, to keep the drawing order: textures A, B, A make
        // three batches, as merging the two A's would move a quad past B.
        UiBatch& last = batches_.back();
        if (last.texture == texture && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
    }
    UiBatch b;
    b.texture = texture;
    b.firstIndex = static_cast<std::uint32_t>(indices_.size());
    b.clipped = clipped;
    b.clip = clip;
    batches_.push_back(std::move(b));
    return batches_.back();
}

void QuadBatcher::Add(const Rect& r, const std::string& texture, const QuadStyle& s) {
    // Tested before BatchFor, so an empty rectangle leaves no empty batch behind.
    if (r.width <= 0 || r.height <= 0) return;
    UiBatch& batch = BatchFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    glm::vec4 shape = s.shape;
    // The size in zw is always taken from the rectangle, whatever the style holds there.
    shape.z = r.width;
    shape.w = r.height;
    const glm::vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const glm::vec2& c : corners) {
        UiVertex v;
        v.position = {r.x + c.x * r.width, r.y + c.y * r.height};
        v.uv = {s.uvRect.x + c.x * (s.uvRect.z - s.uvRect.x), s.uvRect.y + c.y * (s.uvRect.w - s.uvRect.y)};
        v.local = c;
        v.color = s.color;
        v.color2 = s.color2;
        v.shape = shape;
        v.shape2 = s.shape2;
        vertices_.push_back(v);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2. With 4 vertices already
    // stored, the indices are 4, 5, 6, 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batch.indexCount += 6;
}

void QuadBatcher::Quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uv)[4], const std::string& texture,
                       const QuadStyle& s) {
    // Measured along the two edges that meet at corner 0, so rotation does not change the size.
    // Other corners are not looked at, which makes it exact for parallelograms.
    const float w = glm::length(corners[1] - corners[0]), h = glm::length(corners[3] - corners[0]);
    if (w <= 0 && h <= 0) return;
    UiBatch& batch = BatchFor(texture);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    glm::vec4 shape = s.shape;
    shape.z = w;
    shape.w = h;
    const glm::vec2 local[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    vertices_.resize(base + 4);
    // Taken after the resize, which may move the array.
    UiVertex* v = &vertices_[base];
    // Filled by position: the values must follow the member order of UiVertex.
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], uv[i], local[i], s.color, s.color2, shape, s.shape2};
    const std::size_t at = indices_.size();
    indices_.resize(at + 6);
    std::uint32_t* ix = &indices_[at];
    ix[0] = base, ix[1] = base + 1, ix[2] = base + 2, ix[3] = base, ix[4] = base + 2, ix[5] = base + 3;
    batch.indexCount += 6;
}

void QuadBatcher::Quad(const glm::vec2 (&corners)[4], const std::string& texture, const QuadStyle& s) {
    const glm::vec4& u = s.uvRect;
    const glm::vec2 uv[4] = {{u.x, u.y}, {u.z, u.y}, {u.z, u.w}, {u.x, u.w}};
    Quad(corners, uv, texture, s);
}

void QuadBatcher::Solid(const Rect& r, const glm::vec4& color) {
    QuadStyle s;
    s.color = s.color2 = color;
    Add(r, "white", s);
}

void QuadBatcher::Textured(const Rect& r, const std::string& texture, const glm::vec4& color,
                           const glm::vec4& uvRect) {
    QuadStyle s;
    s.color = s.color2 = color;
    s.uvRect = uvRect;
    Add(r, texture, s);
}

void QuadBatcher::RoundedRect(const Rect& r, float radius, const glm::vec4& color, float outline, float softness) {
    QuadStyle s;
    s.color = s.color2 = color;
    // Limits the radius to half the shorter side: a 100x20 rectangle asked for 15 gets 10.
    s.shape.x = std::min(radius, std::min(r.width, r.height) * 0.5f);
    s.shape2 = {outline, softness, 0, 0};
    Add(r, "white", s);
}

void QuadBatcher::Gradient(const Rect& r, const glm::vec4& from, const glm::vec4& to, bool vertical, float radius) {
    QuadStyle s;
    s.color = from;
    s.color2 = to;
    s.shape.x = std::min(radius, std::min(r.width, r.height) * 0.5f);
    s.shape.y = vertical ? 1.0f : 2.0f;
    Add(r, "white", s);
}

float QuadBatcher::Text(Font& font, std::string_view text, glm::vec2 pos, float size, const glm::vec4& color,
                        TextAlign align) {
    // Reused between calls on the same thread to save allocations, hence the clear before each
    // layout.
    static thread_local std::vector<TextQuad> quads;
    quads.clear();
    // Scales the font's layout units to the wanted size: at size 24 with a PixelSize of 48, k is
    // 0.5 and a layout width of 200 becomes 100. Centred text then starts 50 left of `pos.x`.
    const float k = size / font.PixelSize();
    const float width = font.Layout(text, quads) * k;
    float x0 = pos.x;
    if (align == TextAlign::Center) x0 -= width * 0.5f;
    if (align == TextAlign::Right) x0 -= width;
    QuadStyle s;
    s.color = s.color2 = color;
    // Glyph quads without area are dropped by Add, but the returned width still comes from the
    // whole layout.
    for (const TextQuad& q : quads) {
        s.uvRect = {q.uv0.x, q.uv0.y, q.uv1.x, q.uv1.y};
        Add({x0 + q.p0.x * k, pos.y + q.p0.y * k, (q.p1.x - q.p0.x) * k, (q.p1.y - q.p0.y) * k}, font.TextureName(),
            s);
    }
    return width;
}

// Stores the intersection with the enclosing clip, so the top of the stack alone is the full clip.
// Inside a clip spanning x 0 to 100, pushing 80 to 150 stores x 80, width 20. Clips that do not
// meet get size 0, never a negative one.
void QuadBatcher::PushClip(const Rect& r) {
    Rect c = r;
    if (!clips_.empty()) {
        const Rect& o = clips_.back();
        const float x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
        const float x1 = std::min(c.x + c.width, o.x + o.width), y1 = std::min(c.y + c.height, o.y + o.height);
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
}

void QuadBatcher::PopClip() {
    // An extra PopClip on an empty stack does nothing.
    if (!clips_.empty()) clips_.pop_back();
}

}  // namespace Engine
