#pragma once
// Draws the runtime's scene once per frame, after the late updates: builds
// the frame on the CPU and hands it to a render device. Keeps the timings of
// the last frame for the benchmarks and the screenshot tool.
#include "engine/render/FrameBuilder.h"
#include "engine/render/RenderDevice.h"
#include "engine/rx/Subscription.h"

namespace Engine {

class Runtime;

class SceneRenderer {
public:
    SceneRenderer(Runtime& runtime, RenderDevice& device);
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds and draws the scene now (the frame hook calls this).
    void RenderNow();

    const RenderFrame& LastFrame() const { return frame_; }
    double LastBuildMs() const { return buildMs_; }
    double LastSubmitMs() const { return submitMs_; }
    RenderDevice& Device() { return device_; }

private:
    Runtime& runtime_;
    RenderDevice& device_;
    FrameBuilder builder_;
    RenderFrame frame_;
    double buildMs_ = 0, submitMs_ = 0;
    Rx::Subscription hook_;
};

}  // namespace Engine
