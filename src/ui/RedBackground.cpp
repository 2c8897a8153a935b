#include "ui/RedBackground.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/GameController.h"

namespace Darts {

Engine::Camera* RedBackground::Cam() const { return cam ? cam.Get() : Engine::Camera::Main(); }

void RedBackground::Start() {
    if (!topLeft || !bottomRight || !renderer) {
        Engine::Log::Error("RedBackground: missing topLeft, bottomRight or renderer");
        SetEnabled(false);
        return;
    }
    for (auto& p : particles)
        if (p) p->Pause();
    if (GameController* gc = controller.Get())
        AddTo(gc->AnimateBackground.Subscribe([this](bool on) { SetAnimate(on); }), *this);
}

void RedBackground::SetAnimate(bool on) {
    animate = on;
    for (auto& p : particles) {
        Engine::ParticleEmitter* e = p.Get();
        if (!e) continue;
        if (on && e->IsPaused()) e->Resume();
        if (!on && !e->IsPaused()) e->Pause();
    }
}

void RedBackground::Update() {
    if (animate) clock += Engine::Runtime::Current().GetClock().deltaTime;
    if (Engine::Renderer* r = renderer.Get()) r->GetMaterial().SetFloat("_timeScale", clock);
}

void RedBackground::LateUpdate() {
    // After the updates, so a zoom made this frame (a refitted stage) is laid out this frame.
    const Engine::Camera* c = Cam();
    const Engine::Screen& screen = Engine::Runtime::Current().GetScreen();
    // A window can change its size as well as its zoom; either calls for a new layout.
    if (c && (!laidOut || c->fieldOfView != lastFieldOfView || c->orthographicSize != lastOrthographicSize ||
              screen.Width() != lastWidth || screen.Height() != lastHeight))
        Layout();
}

void RedBackground::Layout() {
    Engine::Camera* c = Cam();
    if (!c || !topLeft || !bottomRight) return;
    const Engine::Screen& screen = Engine::Runtime::Current().GetScreen();
    laidOut = true;
    lastFieldOfView = c->fieldOfView;
    lastOrthographicSize = c->orthographicSize;
    lastWidth = screen.Width();
    lastHeight = screen.Height();

    float top = 0;
    if (safeAreaTopEdge) {
        top = safeAreaTopEdge();
    } else {
        // As the safe-area fitting does: the larger notch inset, at least the 60 pixels of the top bar.
        const Engine::Rect& safe = screen.SafeArea();
        top = std::max(60.0f, std::max(static_cast<float>(screen.Height()) - (safe.y + safe.height), safe.y));
    }
    if (Engine::Renderer* r = renderer.Get()) {
        Engine::Material& m = r->GetMaterial();
        m.SetFloat("_yoff", top / static_cast<float>(std::max(1, screen.Height())));
    }

    const float a = uiMarker ? uiMarker() : 0.0f;
    const float depth = c->WorldToViewportPoint(bottomRight->transform().Position()).z;
    transform().SetPosition(c->ViewportToWorldPoint({0.5f, (a + 1.0f) * 0.5f, depth}));
    const float span = c->WorldToViewportPoint(topLeft->transform().Position()).y -
                       c->WorldToViewportPoint(bottomRight->transform().Position()).y;
    if (span <= 1e-6f) return;
    // The markers are children: their span already carries the present scale.
    const float s = transform().LocalScale().x * (1.0f - a) / span;
    transform().SetLocalScale({s, s, 1.0f});
}

}  // namespace Darts
