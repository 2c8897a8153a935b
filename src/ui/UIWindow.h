#pragma once
// A view that the modal stack creates from a template, shows over a dimmed
// backdrop, hides and destroys. Active exactly while it is the top window.
// Life: created hiding -> PrepareShow (transparent) -> Show (placed on top)
// -> 0.2 s fade-in -> OnShowCompleted -> ... -> Hide -> 0.2 s fade-out ->
// destroyed -> callback(GetResult()). A window is never shown twice.
// Main thread only; times are seconds of game time.
#include <functional>
#include <string>

#include "engine/ui/OpacityGroup.h"
#include "ui/UIView.h"

namespace Darts {

class UIWindow : public UIView {
public:
    static constexpr float FADE_TIME = 0.2f;          // seconds, in and out
    static constexpr float CLICK_OUTSIDE_DELAY = 0.1f;  // seconds from the tap to the close

    // From the template: a tap on the backdrop closes the window.
    bool allowClickOutside = true;
    // From the template: the backdrop stays transparent behind this window (it still takes taps).
    bool DisableBlende = false;
    // Clip played when the window opens; empty: the controller's default.
    std::string openSFX;

    virtual void PrepareShow();
    // `_z`: the stack's depth counter; `_callback` gets GetResult() once the window is gone.
    virtual void Show(int _z, std::function<void(int)> _callback);
    virtual void ShowAnimation();
    virtual void Hide();
    virtual void OnHideCompleted();
    virtual void OnShowCompleted() {}
    virtual int GetResult() const { return 0; }
    virtual void ClickOutside();
    void AddDisposable(Engine::Rx::Subscription seq) { disposableSeqs.Add(std::move(seq)); }

    // Depth in front of the UI root: the stack's counter / 1000.
    float z() const { return -localDepth; }
    bool IsHiding() const { return isHiding; }
    bool IsShown() const { return shown; }
    // The window's root widget (its layout rectangle).
    Engine::Ui::Widget* Rect() const { return Engine::Ui::WidgetNode::Of(gameObject()); }

protected:
    void Awake() override;
    void OnDestroy() override;
    bool ComputeActive() const override;
    Engine::Ui::OpacityGroup* Group() const;

    bool isHiding = true;
    std::function<void(int)> callback;

private:
    float localDepth = 0;
    bool shown = false;
    Engine::Rx::CompositeSubscription disposableSeqs;
};

}  // namespace Darts
