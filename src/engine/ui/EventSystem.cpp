#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"

namespace Engine::Ui {

namespace {
void CollectFocusable(Widget& w, std::vector<Widget*>& out) {
    if (!w.active) return;
    if (w.AcceptsFocus() && IsVisible(w) && w.EffectiveInteractable()) out.push_back(&w);
    for (const auto& c : w.Children()) CollectFocusable(*c, out);
}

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
        Widget* focus = nullptr;
        for (Widget* w = hit_.Get(); w && !focus; w = w->Parent())
            if (w->EffectiveInteractable() && w->AcceptsFocus()) focus = w;
        // Before the press, so a field tapped while another edits sees that one end first.
        SetFocus(focus);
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

Widget* EventSystem::NextFocusable(Widget& from) const {
    std::vector<Widget*> all;
    CollectFocusable(canvas_.Root(), all);
    auto it = std::find(all.begin(), all.end(), &from);
    if (it == all.end()) return all.empty() ? nullptr : all.front();
    return ++it == all.end() ? all.front() : *it;
}

void EventSystem::SetFocus(Widget* w) {
    Widget* old = focused_.Get();
    if (old == w) {
        // One that gave the keyboard up (Return) but still holds the focus takes it up again.
        if (w && !w->WantsKeys()) w->OnFocus();
        return;
    }
    focused_.Set(w);
    if (old) old->OnFocusLost();
    // The old one's handler may have removed the new one.
    if (Widget* now = focused_.Get(); now && now == w) now->OnFocus();
}

void EventSystem::ProcessKeys(Input& input) {
    Widget* f = focused_.Get();
    if (!f) return;
    if (!f->WantsKeys() || !IsVisible(*f) || !f->EffectiveInteractable()) {
        SetFocus(nullptr);
        return;
    }
    for (KeyEvent& e : input.KeyEvents()) {
        if (e.consumed) continue;
        if (f->OnKey(e)) e.consumed = true;
        else if (e.kind == KeyEvent::Kind::PRESS && e.key == Key::TAB) {
            e.consumed = true;
            SetFocus(NextFocusable(*f));
        }
        // A key may end the editing or close what the widget is in.
        f = focused_.Get();
        if (!f || !f->WantsKeys()) break;
    }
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
