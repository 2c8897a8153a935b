/*
 * Finds where transparent items begin and tallies a frame's draw calls and triangles without
 * drawing.
 */
#include "engine/render/RenderDevice.h"

#include <algorithm>

namespace Engine {

// Gives `items.size()` when nothing is transparent. As a split point it relies on opaque items
// coming first.
std::size_t RenderFrame::TransparentStart() const {
    auto it = std::find_if(items.begin(), items.end(), [](const DrawItem& d) { return d.transparent; });
    return static_cast<std::size_t>(it - items.begin());
}

void NullRenderDevice::Render(const RenderFrame& frame) {
    // Counts cover one frame, not a running total.
    stats_ = {};
    for (const DrawItem& d : frame.items) {
        if (!d.mesh || d.mesh->indices.empty()) continue;
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(d.mesh->TriangleCount());
    }
    for (const UiBatch& b : frame.ui.Batches()) {
        if (b.indexCount == 0) continue;
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int>(b.indexCount / 3);
    }
}

}  // namespace Engine
