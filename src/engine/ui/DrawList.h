#pragma once
// The quads of one canvas frame before they go to the batcher. Widgets add
// quads in tree order (back to front); Flush then reorders them so that
// quads sharing a texture and clip end up next to each other wherever the
// reordering cannot change what is seen: a quad only moves ahead of quads it
// does not overlap. A screen of panels, icons and labels so costs a few draw
// calls per texture instead of one per texture change.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/QuadBatcher.h"

namespace Engine::Ui {

class DrawList {
public:
    void Clear();

    // Clip rectangles in screen pixels, nested ones cut to the enclosing one.
    void PushClip(const Rect& screen);
    void PopClip();

    // Quads added between two calls of BeginOwner belong to one widget and
    // may share a texture group; corners counter-clockwise from the bottom-left, pixels.
    void BeginOwner() { ++owner_; }
    void Quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uv)[4], std::string_view texture,
              const QuadStyle& style);
    void Quad(const glm::vec2 (&corners)[4], std::string_view texture, const QuadStyle& style);

    // Writes the quads into `batch` in an order that draws the same picture with fewer batches.
    void Flush(QuadBatcher& batch);

    std::size_t QuadCount() const { return quads_.size(); }

private:
    struct Q {
        glm::vec2 corners[4];
        glm::vec2 uv[4];
        QuadStyle style;
    };
    struct Item {
        int texture = 0;
        int clip = -1;
        std::uint32_t owner = 0;
        std::uint32_t first = 0, count = 0;
        Rect bounds;
        int layer = 0;
    };
    int TextureId(std::string_view name);

    std::vector<std::string> textures_;
    std::vector<Rect> clips_;
    std::vector<int> clipStack_;
    std::vector<Q> quads_;
    std::vector<Item> items_;
    std::vector<std::uint32_t> order_;
    std::vector<std::vector<std::uint32_t>> cells_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t owner_ = 0;
};

}  // namespace Engine::Ui
