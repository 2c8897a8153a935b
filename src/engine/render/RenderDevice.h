#pragma once
// What draws a render frame: the GL device in the window build, the null
// device in headless runs (it counts what GL would do, draws nothing).
#include <memory>

#include "engine/render/RenderFrame.h"
#include "engine/render/Texture.h"

namespace Engine {

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void Render(const RenderFrame& frame) = 0;
    virtual const RenderStats& LastStats() const = 0;
    // The last frame's pixels (RGBA, bottom row first); false when the device has none.
    virtual bool ReadPixels(Texture& out) { (void)out; return false; }
    // Waits until the GPU has finished the frame (for timing and screenshots).
    virtual void Finish() {}
};

class NullRenderDevice : public RenderDevice {
public:
    void Render(const RenderFrame& frame) override;
    const RenderStats& LastStats() const override { return stats_; }

private:
    RenderStats stats_;
};

}  // namespace Engine
