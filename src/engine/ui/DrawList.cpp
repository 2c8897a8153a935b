/*
 * Collects a frame's quads and hands them to the batcher regrouped by texture and clip. Quad
 * appends each visible quad to the current item, a run sharing owner, texture and clip, or starts
 * a new one. Flush gives each item a layer from the earlier items it overlaps, sorts by layer,
 * clip and texture, and writes the result out. Call Clear before collecting the next frame, since
 * Flush leaves the quads in place.
 */
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <numeric>

namespace Engine::Ui {

namespace {
bool Overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons: rectangles that merely share an edge do not overlap and may be reordered
    // freely.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Disjoint rectangles give a width or height of zero, never a negative one, which Quad then
    // treats as nothing visible.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

// textures_ is kept on purpose: its ids stay valid between frames and the names need not be stored
// again.
void DrawList::Clear() {
    clips_.clear();
    clipStack_.clear();
    quads_.clear();
    items_.clear();
    owner_ = 0;
}

int DrawList::TextureId(std::string_view name) {
    // Few textures per frame: a linear look-up beats hashing here.
    for (std::size_t i = 0; i < textures_.size(); ++i)
        if (textures_[i] == name) return static_cast<int>(i);
    textures_.emplace_back(name);
    return static_cast<int>(textures_.size() - 1);
}

void DrawList::PushClip(const Rect& screen) {
    Rect r = screen;
    if (!clipStack_.empty()) r = Intersect(r, clips_[static_cast<std::size_t>(clipStack_.back())]);
    // Each clip is stored already cut to its parents, so one index describes the whole nesting.
    // Pushing the same rectangle twice still makes two indices, and their quads do not share an
    // item.
    clips_.push_back(r);
    clipStack_.push_back(static_cast<int>(clips_.size() - 1));
}

void DrawList::PopClip() {
    if (!clipStack_.empty()) clipStack_.pop_back();
}

void DrawList::Quad(const glm::vec2 (&corners)[4], const glm::vec2 (&uv)[4], std::string_view texture,
                    const QuadStyle& style) {
    glm::vec2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
    Rect bounds{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    const int clip = clipStack_.empty() ? -1 : clipStack_.back();
    if (clip >= 0) {
        // Whatever lies wholly outside the clip is not drawn at all (long scroll lists).
        const Rect& c = clips_[static_cast<std::size_t>(clip)];
        if (c.width <= 0 || c.height <= 0 || !Overlaps(bounds, c)) return;
        bounds = Intersect(bounds, c);
    }
    const int tex = TextureId(texture);
    // An item's quads must be contiguous in quads_, as Flush reads them as first and count; so
    // just the last item can grow, and any change of owner, texture or clip starts another.
    if (items_.empty() || items_.back().owner != owner_ || items_.back().texture != tex ||
        items_.back().clip != clip) {
        Item it;
        it.texture = tex;
        it.clip = clip;
        it.owner = owner_;
        it.first = static_cast<std::uint32_t>(quads_.size());
        it.bounds = bounds;
        items_.push_back(it);
    } else {
        Rect& b = items_.back().bounds;
        // The far edges are taken before b.x and b.y move, because they are computed from the old
        // origin.
        const float x1 = std::max(b.x + b.width, bounds.x + bounds.width);
        const float y1 = std::max(b.y + b.height, bounds.y + bounds.height);
        b.x = std::min(b.x, bounds.x);
        b.y = std::min(b.y, bounds.y);
        b.width = x1 - b.x;
        b.height = y1 - b.y;
    }
    ++items_.back().count;
    Q q;
    std::copy(std::begin(corners), std::end(corners), q.corners);
    std::copy(std::begin(uv), std::end(uv), q.uv);
    q.style = style;
    quads_.push_back(q);
}

void DrawList::Quad(const glm::vec2 (&corners)[4], std::string_view texture, const QuadStyle& style) {
    const glm::vec4& u = style.uvRect;
    const glm::vec2 uv[4] = {{u.x, u.y}, {u.z, u.y}, {u.z, u.w}, {u.x, u.w}};
    Quad(corners, uv, texture, style);
}

void DrawList::Flush(QuadBatcher& batch) {
    // An item sits one layer above every earlier, overlapping item it cannot
    // share a batch with, and on the same layer as those it can; drawing
    // layer by layer then keeps every overlapping pair in its original order.
    // Only items sharing a cell of a coarse grid over the frame can overlap,
    // so each item is checked against its neighbours rather than all before it.
    const std::size_t n = items_.size();
    if (n == 0) return;
    glm::vec2 lo{items_[0].bounds.x, items_[0].bounds.y}, hi = lo;
    for (const Item& it : items_) {
        lo = glm::min(lo, glm::vec2(it.bounds.x, it.bounds.y));
        hi = glm::max(hi, glm::vec2(it.bounds.x + it.bounds.width, it.bounds.y + it.bounds.height));
    }
    constexpr int GRID = 16;
    // Cells are at least one pixel wide, so bounds that all fall on a point or line do not cause a
    // division by zero.
    const glm::vec2 cell = glm::max((hi - lo) / static_cast<float>(GRID), glm::vec2(1.0f));
    // Emptying the cells one by one keeps their memory for the next frame.
    for (auto& c : cells_) c.clear();
    cells_.resize(GRID * GRID);
    seen_.assign(n, 0);
    std::uint32_t stamp = 0;
    auto cellRange = [&](const Rect& b, int& x0, int& y0, int& x1, int& y1) {
        // The clamp catches the far edge: with a frame from 0 to 1600 and cells of 100, an edge at
        // 1600 gives index 16 and belongs in cell 15.
        x0 = std::clamp(static_cast<int>((b.x - lo.x) / cell.x), 0, GRID - 1);
        y0 = std::clamp(static_cast<int>((b.y - lo.y) / cell.y), 0, GRID - 1);
        x1 = std::clamp(static_cast<int>((b.x + b.width - lo.x) / cell.x), 0, GRID - 1);
        y1 = std::clamp(static_cast<int>((b.y + b.height - lo.y) / cell.y), 0, GRID - 1);
    };
    for (std::size_t i = 0; i < n; ++i) {
        Item& it = items_[i];
        int x0, y0, x1, y1;
        cellRange(it.bounds, x0, y0, x1, y1);
        // A new stamp for each item marks all of seen_ as unvisited without clearing it. The first
        // stamp is 1, so the initial zeros count as unseen.
        ++stamp;
        int layer = 0;
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx)
                for (std::uint32_t j : cells_[static_cast<std::size_t>(cy * GRID + cx)]) {
                    // A large item is listed in several cells; it needs checking once.
                    if (seen_[j] == stamp) continue;
                    seen_[j] = stamp;
                    const Item& o = items_[j];
                    // Say a panel is on layer 0 and a label with another texture overlaps it: the
                    // label gets layer 1. A second panel with the first one's texture stays on
                    // layer 0 if it is clear of the label, but goes to layer 2 if it overlaps it.
                    const int candidate = (o.texture == it.texture && o.clip == it.clip) ? o.layer : o.layer + 1;
                    if (candidate > layer && Overlaps(o.bounds, it.bounds)) layer = candidate;
                }
        it.layer = layer;
        // Entered after its own check, so an item meets just the earlier ones and never itself.
        for (int cy = y0; cy <= y1; ++cy)
            for (int cx = x0; cx <= x1; ++cx) cells_[static_cast<std::size_t>(cy * GRID + cx)].push_back(static_cast<std::uint32_t>(i));
    }
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0u);
    // The sort must be stable: overlapping items with the same texture and clip can share a layer,
    // and their original order is then all that keeps the later one on top.
    std::stable_sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const Item& x = items_[a];
        const Item& y = items_[b];
        if (x.layer != y.layer) return x.layer < y.layer;
        if (x.clip != y.clip) return x.clip < y.clip;
        return x.texture < y.texture;
    });
    int currentClip = -1;
    for (std::uint32_t idx : order_) {
        const Item& it = items_[idx];
        if (it.clip != currentClip) {
            // The old clip is popped before the new one is pushed, so Flush has at most one of its
            // own clips open; the stored rectangles already include their parents.
            if (currentClip >= 0) batch.PopClip();
            if (it.clip >= 0) batch.PushClip(clips_[static_cast<std::size_t>(it.clip)]);
            currentClip = it.clip;
        }
        const std::string& tex = textures_[static_cast<std::size_t>(it.texture)];
        for (std::uint32_t k = it.first; k < it.first + it.count; ++k) batch.Quad(quads_[k].corners, quads_[k].uv, tex, quads_[k].style);
    }
    if (currentClip >= 0) batch.PopClip();
}

}  // namespace Engine::Ui
