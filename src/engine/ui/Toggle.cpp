/*
 * Keeps on/off state in step between a toggle, its knob and its group. Taps, property loading and
 * the group's switching off of siblings all go through SetOn, which updates the visuals first,
 * then the siblings, then the callbacks. Toggle and group point at each other without owning, so
 * each destructor clears the other side's pointer.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>
#include <cmath>

namespace Engine::Ui {

Toggle::~Toggle() { SetGroup(nullptr); }

void Toggle::SetGroup(ToggleGroup* group) {
    // Rejoining the same group moves the toggle to the end of members_, which changes the index
    // ActiveIndex reports for it.
    if (group_) std::erase(group_->members_, this);
    group_ = group;
    if (group_) {
        group_->members_.push_back(this);
        if (on_) group_->TurnedOn(*this);
    }
}

void Toggle::SetOn(bool on, bool notify) {
    if (on == on_) return;
    on_ = on;
    // A state set from outside (the stored setting) shows at once; a tap lets the knob slide.
    if (!notify) knobAt_ = on_ ? 1.0f : 0.0f;
    Show();
    // Siblings go off before the callbacks below run, so a listener finds this toggle as the
    // group's only active one. The nested SetOn(false) calls never get back here, since on_ is
    // false for them.
    if (on_ && group_) group_->TurnedOn(*this);
    if (notify && onChanged) onChanged(on_);
    if (notify) {
        // Iterates over a copy because a listener may call AddChangeListener, which could
        // reallocate the vector mid-loop.
        const auto listeners = changeListeners_;
        for (const auto& listener : listeners) listener(on_);
    }
    if (notify && on_ && group_ && group_->onChanged) group_->onChanged(group_->ActiveIndex());
}

void Toggle::Clicked() {
    if (on_ && group_ && !group_->allowSwitchOff) return;
    SetOn(!on_);
    Button::Clicked();
}

void Toggle::Show() {
    Widget* knob = Find("knob");
    if (Widget* check = knob ? knob->Find("checkmark") : Find("checkmark")) check->active = on_;
    if (knob) PlaceKnob(*knob);
}

void Toggle::PlaceKnob(Widget& knob) {
    // Anchor and pivot move together from the left end to the right one, so the knob
    // stays inside the switch at every step; the inset keeps it off the rim.
    const float eased = knobAt_ * knobAt_ * (3 - 2 * knobAt_);
    // Smoothstep: knobAt_ 0.25 gives eased 0.15625, and with an inset of 4 the offset is 2.75. The
    // offset runs from +4 through 0 to -4.
    knob.anchorMin.x = knob.anchorMax.x = knob.pivot.x = eased;
    knob.anchoredPosition.x = knobInset * (1 - 2 * eased);
}

void Toggle::Tick(float dt) {
    normalColor = on_ ? onColor : offColor;
    const float target = on_ ? 1.0f : 0.0f;
    const float step = dt / KNOB_SLIDE;
    // A dt of 0.03 moves the knob by 0.2; the clamp stops it exactly on the target.
    knobAt_ = knobAt_ < target ? std::min(target, knobAt_ + step) : std::max(target, knobAt_ - step);
    Button::Tick(dt);
    Show();
}

ToggleGroup::~ToggleGroup() {
    // Clears the pointer directly, as SetGroup would erase from members_ during this loop.
    for (Toggle* t : members_) t->group_ = nullptr;
}

Toggle* ToggleGroup::Active() const {
    for (Toggle* t : members_)
        if (t->IsOn()) return t;
    return nullptr;
}

int ToggleGroup::ActiveIndex() const {
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i]->IsOn()) return static_cast<int>(i);
    return -1;
}

void ToggleGroup::TurnedOn(Toggle& on) {
    for (Toggle* t : members_)
        if (t != &on && t->IsOn()) t->SetOn(false);
}

namespace {
const PropertyTable<Toggle>& ToggleProps() {
    static const PropertyTable<Toggle> table = {
        {"isOn", [](Toggle& w, const PropertyValue& v) {
             auto b = AsBool(v);
             if (b) w.SetOn(*b, false);
             return b.has_value();
         }},
        ColorProp("onColor", &Toggle::onColor),
        ColorProp("offColor", &Toggle::offColor),
    };
    return table;
}
}  // namespace

bool Toggle::SetProperty(std::string_view name, const PropertyValue& value) {
    if (auto r = SetFromTable(ToggleProps(), *this, name, value)) return *r;
    return Button::SetProperty(name, value);
}

bool ToggleGroup::SetProperty(std::string_view name, const PropertyValue& value) {
    if (name == "allowSwitchOff") {
        auto b = AsBool(value);
        if (b) allowSwitchOff = *b;
        return b.has_value();
    }
    return Widget::SetProperty(name, value);
}

}  // namespace Engine::Ui
