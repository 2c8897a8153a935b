#include "engine/ui/EventSystem.h"

#include "engine/input/Input.h"

namespace Engine::Ui {

namespace {
bool IsAncestorOrSelf(const Widget* ancestor, const Widget* w) {
    for (; w; w = w->Parent())
        if (w == ancestor) return true;
    return false;
}
}  // namespace

PointerEvent EventSystem::Event(glm::vec2 position) const {
    PointerEvent e;
    e.position = position;
    e.pressPosition = pressPos_;
    e.canvasScale = canvas_.ScaleFactor();
    e.delta = (position - lastPos_) / canvas_.ScaleFactor();
    return e;
}

void EventSystem::Process(Input& input) {
    if (Process(input.PointerDown(), input.PointerHeld(), input.PointerUp(), input.PointerPosition()))
        input.ClaimPointer();
}

bool EventSystem::Process(bool down, bool held, bool up, glm::vec2 position) {
    if (down) {
        // A new touch; a touch still tracked (its lift was lost) ends first.
        if (tracking_) Release(lastPos_);
        tracking_ = true;
        dragChecked_ = false;
        pressPos_ = lastPos_ = position;
        hit_.Set(canvas_.Raycast(position));
        owns_ = hit_.Get() != nullptr;
        pressed_.Set(nullptr);
        const PointerEvent e = Event(position);
        for (Widget* w = hit_.Get(); w; w = w->Parent()) {
            if (!w->EffectiveInteractable()) continue;
            if (w->OnPointerDown(e)) {
                pressed_.Set(w);
                break;
            }
        }
    }
    if (!tracking_) return false;
    if ((held || up) && position != lastPos_) {
        Widget* hit = hit_.Get();
        if (!dragging_.Get() && !dragChecked_ && hit &&
            glm::length(position - pressPos_) / canvas_.ScaleFactor() >= dragThreshold) {
            dragChecked_ = true;
            const PointerEvent e = Event(position);
            for (Widget* w = hit; w; w = w->Parent()) {
                if (!w->EffectiveInteractable()) continue;
                if (w->OnBeginDrag(e)) {
                    dragging_.Set(w);
                    break;
                }
            }
            Widget* pressed = pressed_.Get();
            if (dragging_.Get() && pressed && pressed != dragging_.Get()) {
                pressed->OnPointerCancel();
                pressed_.Set(nullptr);
            }
        }
        if (Widget* d = dragging_.Get()) d->OnDrag(Event(position));
        lastPos_ = position;
    }
    const bool owned = owns_;
    if (up) Release(position);
    return owned;
}

void EventSystem::Release(glm::vec2 position) {
    const PointerEvent e = Event(position);
    const Held drag = dragging_;
    dragging_.Set(nullptr);
    if (Widget* p = pressed_.Get()) {
        pressed_.Set(nullptr);
        // Handlers may close the window they are in: each step checks the widget still exists.
        const std::weak_ptr<const void> life = p->LifeToken();
        p->OnPointerUp(e);
        // A lift over the pressed widget (or something inside it) is its click,
        // unless the press turned into a drag of the same widget.
        if (!life.expired() && p != drag.Get() && p->EffectiveInteractable() &&
            IsAncestorOrSelf(p, canvas_.Raycast(position)))
            p->OnClick(e);
    }
    if (Widget* d = drag.Get()) d->OnEndDrag(e);
    hit_.Set(nullptr);
    tracking_ = false;
    owns_ = false;
}

}  // namespace Engine::Ui
