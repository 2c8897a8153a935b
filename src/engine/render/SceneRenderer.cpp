/*
 * Turns the runtime's scene into a picture: the constructor registers RenderNow as a frame hook,
 * and RenderNow builds frame_ from the main camera and passes it to the device, timing both steps.
 */
#include "engine/render/SceneRenderer.h"

#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

namespace Engine {

SceneRenderer::SceneRenderer(Runtime& runtime, RenderDevice& device)
    : runtime_(runtime), device_(device), builder_(runtime.GetFonts()) {
    hook_ = runtime_.AddFrameHook([this] { RenderNow(); });
}

void SceneRenderer::RenderNow() {
    using clock = std::chrono::steady_clock;
    const auto t0 = clock::now();
    const Screen& screen = runtime_.GetScreen();
    builder_.Build(runtime_.GetScene(), Camera::Main(), screen.Width(), screen.Height(), runtime_.GetClock().time,
                   frame_);
    const auto t1 = clock::now();
    device_.Render(frame_);
    const auto t2 = clock::now();
    buildMs_ = std::chrono::duration<double, std::milli>(t1 - t0).count();
    // Covers the device's Render call on the CPU; with OpenGL, drawing may go on after it returns.
    submitMs_ = std::chrono::duration<double, std::milli>(t2 - t1).count();
}

}  // namespace Engine
