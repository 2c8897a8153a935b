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
        hit_ = canvas_.Raycast(position);
        owns_ = hit_ != nullptr;
        pressed_ = nullptr;
        const PointerEvent e = Event(position);
        for (Widget* w = hit_; w; w = w->Parent()) {
            if (!w->EffectiveInteractable()) continue;
            if (w->OnPointerDown(e)) {
                pressed_ = w;
                break;
            }
        }
    }
    if (!tracking_) return false;
    if ((held || up) && position != lastPos_) {
        if (!dragging_ && !dragChecked_ && hit_ &&
            glm::length(position - pressPos_) / canvas_.ScaleFactor() >= dragThreshold) {
            dragChecked_ = true;
            const PointerEvent e = Event(position);
            for (Widget* w = hit_; w; w = w->Parent()) {
                if (!w->EffectiveInteractable()) continue;
                if (w->OnBeginDrag(e)) {
                    dragging_ = w;
                    break;
                }
            }
            if (dragging_ && pressed_ && pressed_ != dragging_) {
                pressed_->OnPointerCancel();
                pressed_ = nullptr;
            }
        }
        if (dragging_) dragging_->OnDrag(Event(position));
        lastPos_ = position;
    }
    const bool owned = owns_;
    if (up) Release(position);
    return owned;
}

void EventSystem::Release(glm::vec2 position) {
    const PointerEvent e = Event(position);
    if (pressed_) {
        Widget* p = pressed_;
        pressed_ = nullptr;
        p->OnPointerUp(e);
        // A lift over the pressed widget (or something inside it) is its click,
        // unless the press turned into a drag of the same widget.
        if (p != dragging_ && p->EffectiveInteractable() && IsAncestorOrSelf(p, canvas_.Raycast(position)))
            p->OnClick(e);
    }
    if (dragging_) {
        Widget* d = dragging_;
        dragging_ = nullptr;
        d->OnEndDrag(e);
    }
    hit_ = nullptr;
    tracking_ = false;
    owns_ = false;
}

void EventSystem::Forget(const Widget& w) {
    if (IsAncestorOrSelf(&w, pressed_)) pressed_ = nullptr;
    if (IsAncestorOrSelf(&w, dragging_)) dragging_ = nullptr;
    if (IsAncestorOrSelf(&w, hit_)) hit_ = nullptr;
}

}  // namespace Engine::Ui
