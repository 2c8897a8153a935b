/*
 * Hangs listeners on the control that shares the component's object: one component plays a clip,
 * the other hides the top modal. The listeners are added once and look up their target again on
 * each click, so a target that has gone away simply makes the click do nothing.
 */
#include "ui/ButtonClick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/WidgetNode.h"
#include "services/AudioController.h"
#include "ui/UIController.h"
#include "ui/UIWindow.h"

namespace Darts {

void ButtonClick::Play() const {
    std::string clip = overrideClip;
    if (clip.empty())
        if (UIController* ui = Engine::ExistingInstance<UIController>()) clip = ui->buttonClick;
    if (!clip.empty()) AudioController::PlaySoundEffect(clip, 1, 0, 1, 0, false);
}

void ButtonClick::OnEnable() {
    listening = true;
    // Enabling can happen many times, but a second listener would play the clip twice per click.
    if (hooked) return;
    hooked = true;
    Engine::Ref<ButtonClick> self(this);
    if (auto* toggle = Engine::Ui::WidgetNode::Of<Engine::Ui::Toggle>(gameObject())) {
        // Change listeners hear changes only, never the first state.
        toggle->AddChangeListener([self](bool on) {
            if (ButtonClick* c = self.Get(); c && c->listening && on) c->Play();
        });
    } else if (auto* button = Engine::Ui::WidgetNode::Of<Engine::Ui::Button>(gameObject())) {
        button->AddClickListener([self] {
            if (ButtonClick* c = self.Get()) c->Play();
        });
    }
}

void ButtonClick::OnDisable() { listening = false; }

void ButtonModalClose::Start() {
    auto* button = Engine::Ui::WidgetNode::Of<Engine::Ui::Button>(gameObject());
    if (!button) {
        Engine::Log::Error("BUTTON MODAL CLOSE WITHOUT BUTTON: " + gameObject().Name());
        return;
    }
    button->AddClickListener([] {
        if (UIController* ui = Engine::ExistingInstance<UIController>()) ui->HideModal();
    });
    UIWindow* window = nullptr;
    // The search starts at the button's own object and climbs to the nearest window. With none,
    // interactable is left as it was.
    for (Engine::Transform* t = &transform(); t && !window; t = t->Parent())
        window = t->gameObject().GetComponent<UIWindow>();
    if (!window) return;
    // The subscription keeps a plain button pointer, so this token tells it whether the button
    // still exists before it writes.
    std::weak_ptr<const void> life = button->LifeToken();
    activeStream = window->Active().Subscribe([button, life](bool a) {
        if (!life.expired()) button->interactable = a;
    });
}

void ButtonModalClose::OnDestroy() { activeStream.Dispose(); }

}  // namespace Darts
