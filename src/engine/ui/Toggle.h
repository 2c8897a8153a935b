#pragma once
// An on/off button, and a group of them of which one at a time is on (tabs).
// The child named "checkmark" (or "knob/checkmark") is shown while on; `onColor`
// replaces the normal colour while on, so a tab row needs no extra widgets. A child
// named "knob" makes it a switch: the knob slides to the right end while on.
#include <functional>
#include <vector>

#include "engine/ui/Button.h"

namespace Engine::Ui {

class ToggleGroup;

class Toggle : public Button {
public:
    using Button::Button;
    ~Toggle() override;
    std::string_view TypeName() const override { return "Toggle"; }

    bool IsOn() const { return on_; }
    // Sets the state; `notify` false changes it without calling onChanged.
    void SetOn(bool on, bool notify = true);
    std::function<void(bool)> onChanged;
    // More listeners beside onChanged, called after it with the new state; they live as long as the toggle.
    void AddChangeListener(std::function<void(bool)> listener) { changeListeners_.push_back(std::move(listener)); }
    glm::vec4 onColor{1}, offColor{1};
    // Canvas units between the knob and the switch's ends.
    float knobInset = 4;
    // Seconds the knob takes from one end to the other.
    static constexpr float KNOB_SLIDE = 0.15f;
    // Where the knob is: 0 at the left end, 1 at the right (moves over KNOB_SLIDE after a change).
    float KnobPosition() const { return knobAt_; }

    // Borrowed; the group must outlive its membership (it clears it when destroyed).
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_; }

    void Tick(float dt) override;
    bool SetProperty(std::string_view name, const PropertyValue& value) override;

protected:
    void Clicked() override;

private:
    friend class ToggleGroup;
    void Show();
    void PlaceKnob(Widget& knob);
    bool on_ = false;
    float knobAt_ = 0;
    ToggleGroup* group_ = nullptr;
    std::vector<std::function<void(bool)>> changeListeners_;
};

class ToggleGroup : public Widget {
public:
    using Widget::Widget;
    ~ToggleGroup() override;
    std::string_view TypeName() const override { return "ToggleGroup"; }

    // Tabs keep one on; with this set a tap on the one that is on turns it off.
    bool allowSwitchOff = false;
    Toggle* Active() const;
    // Index among the members in the order they joined; -1 when none is on.
    int ActiveIndex() const;
    std::function<void(int)> onChanged;

    bool SetProperty(std::string_view name, const PropertyValue& value) override;

private:
    friend class Toggle;
    void TurnedOn(Toggle& t);
    std::vector<Toggle*> members_;
};

}  // namespace Engine::Ui
