/*
 * Drives one opacity value for two uses: screen transitions through FadeOut and FadeIn, and the
 * backdrop that follows the current modal view. Both go through FadeTo, which keeps a single fade
 * alive, so the latest request wins. Init must run first, as it finds the button and subscribes to
 * modal changes. The node is active only while the image is needed.
 */
#include "ui/Blende.h"

#include <stdexcept>

#include "engine/ui/WidgetNode.h"
#include "support/Tween.h"
#include "ui/UIController.h"
#include "ui/UIWindow.h"

namespace Darts {

Engine::Ui::OpacityGroup& Blende::Group() const {
    auto* g = Engine::Ui::WidgetNode::Of<Engine::Ui::OpacityGroup>(gameObject());
    if (!g) throw std::runtime_error(gameObject().Name() + ": Blende needs an OpacityGroup widget");
    return *g;
}

void Blende::Init() {
    Engine::Ui::OpacityGroup& g = Group();
    Engine::GameObject* b = gameObject().FindChild("button");
    button = b ? Engine::Ui::WidgetNode::Of<Engine::Ui::Button>(*b) : nullptr;
    if (!button) throw std::runtime_error(gameObject().Name() + ": Blende needs a \"button\" child");
    button->onClick = [] {
        if (UIController* ui = Engine::ExistingInstance<UIController>()) ui->ClickOutside();
    };
    g.alpha = 0;
    StretchOver();
    if (UIController* ui = Engine::Instance<UIController>())
        modalWatch = ui->CurrentModalView.Changes().Subscribe([this](UIWindow* const& w) { OnModalChanged(w); });
    SetShown(false);
}

// Both subscriptions call back into this object, so they end before the base class cleans up.
void Blende::OnDestroy() {
    fade.Dispose();
    modalWatch.Dispose();
    Engine::Singleton<Blende>::OnDestroy();
}

void Blende::SetShown(bool on) { gameObject().SetActive(on); }

bool Blende::IsRunning() const { return gameObject().ActiveSelf(); }

float Blende::Alpha() const { return Group().alpha; }

void Blende::StretchOver() {
    Engine::Ui::Widget& g = Group();
    g.SetAnchors({0, 0}, {1, 1});
    g.SetOffsets({-STRETCH, -STRETCH}, {STRETCH, STRETCH});
}

void Blende::FadeTo(float target, float duration, std::function<void()> done) {
    // Two fades must not write alpha together. Dropping the old one also drops its done, so a
    // pending hide cannot strike after a new window opens.
    fade.Dispose();
    Engine::Ui::OpacityGroup* g = &Group();
    // The widget may die before the fade ends; the token guards the raw pointer.
    std::weak_ptr<const void> life = g->LifeToken();
    fade = TweenRx::Tween::Play(g->alpha, target, duration, TweenRx::EaseType::Linear)
               .Subscribe([g, life](float a) {
                   if (!life.expired()) g->alpha = a;
               },
                          [done = std::move(done)] {
                              if (done) done();
                          });
}

void Blende::OnModalChanged(UIWindow* w) {
    if (w) {
        SetShown(true);
        zValue = 0.01f - w->z();
        Engine::Ui::Widget& self = Group();
        Engine::Ui::Widget* win = w->Rect();
        if (win && win->Parent() == self.Parent()) {
            const auto& kids = self.Parent()->Children();
            std::size_t mine = 0, theirs = 0;
            for (std::size_t i = 0; i < kids.size(); ++i) {
                if (kids[i].get() == &self) mine = i;
                if (kids[i].get() == win) theirs = i;
            }
            // Moving up from below the window shifts the window down one place: from 0 with the
            // window at 2, index 1 lands just before it. From above, the window's own index does.
            self.SetSiblingIndex(mine < theirs ? theirs - 1 : theirs);
        }
        // Going from one window straight to another keeps the current opacity.
        if (!backdropShowing) FadeTo(w->DisableBlende ? 0.0f : MAX_ALPHA, BACKDROP_FADE, {});
        backdropShowing = true;
        return;
    }
    // Without a backdrop there is nothing to clear, and a fade here would cancel a running
    // transition.
    if (!backdropShowing) return;
    backdropShowing = false;
    FadeTo(0, BACKDROP_FADE, [this] { SetShown(false); });
}

void Blende::FadeOut(float duration, std::function<void()> callback) {
    SetShown(true);
    StretchOver();
    FadeTo(1, duration, std::move(callback));
}

void Blende::FadeIn(float duration, std::function<void()> callback) {
    StretchOver();
    // Hiding comes before the callback, so a callback that shows the image again is not undone.
    FadeTo(0, duration, [this, callback = std::move(callback)] {
        SetShown(false);
        if (callback) callback();
    });
}

void Blende::Reset() {
    fade.Dispose();
    Group().alpha = 0;
    SetShown(false);
}

// Affects only taps; the image and its fades carry on.
void Blende::Enable() {
    if (button) button->active = true;
}

void Blende::Disable() {
    if (button) button->active = false;
}

}  // namespace Darts
