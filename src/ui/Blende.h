#pragma once
// The full-screen black image that fades the screen for transitions and dims
// it behind modal windows: it follows the UI controller's top window, sits
// just behind it, and reports a tap on itself as a tap outside the window.
// Its node: an OpacityGroup widget with a full-size "button" child.
// Main thread; durations in seconds of game time.
#include <functional>

#include "engine/core/Instance.h"
#include "engine/rx/Subscription.h"
#include "engine/ui/Button.h"
#include "engine/ui/OpacityGroup.h"

namespace Darts {

class UIWindow;

class Blende : public Engine::Singleton<Blende> {
public:
    static constexpr std::string_view ClassName = "Blende";
    static constexpr float MAX_ALPHA = 0.9f;
    static constexpr float BACKDROP_FADE = 0.3f;  // seconds
    static constexpr float STRETCH = 800;         // canvas units beyond every edge of the parent

    // Fades to black over `duration`, then `callback` (may be empty).
    void FadeOut(float duration, std::function<void()> callback);
    // Fades to clear over `duration`, hides itself, then `callback` (may be empty).
    void FadeIn(float duration, std::function<void()> callback);
    void Reset();
    void Enable();
    void Disable();
    bool IsRunning() const;
    float Alpha() const;
    float z() const { return zValue; }

protected:
    void Init() override;
    void OnDestroy() override;

private:
    void OnModalChanged(UIWindow* w);
    void FadeTo(float target, float duration, std::function<void()> done);
    void StretchOver();
    Engine::Ui::OpacityGroup& Group() const;
    void SetShown(bool on);

    Engine::Ui::Button* button = nullptr;
    Engine::Rx::Subscription fade, modalWatch;
    bool backdropShowing = false;
    float zValue = 0;
};

}  // namespace Darts
