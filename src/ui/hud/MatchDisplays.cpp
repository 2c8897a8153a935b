/*
 * Maps match progress onto widgets that are switched on or off: dart icons by index, and a green
 * and red pair for each round. The constructors collect numbered children and throw when there is
 * not even a number 0. After that the widgets' own active flags hold the state, and queries read
 * it back from them.
 */
#include "ui/hud/MatchDisplays.h"

#include <string>

#include "ui/WidgetLookup.h"

namespace Darts {

ShotsDisplay::ShotsDisplay(Engine::Ui::Widget& root) {
    // Counting stops at the first gap: with Dart0, Dart1 and Dart3 below root, Count() is 2 and
    // Dart3 is left alone.
    for (int i = 0;; ++i) {
        Engine::Ui::Widget* dart = root.Find("Dart" + std::to_string(i));
        if (!dart) break;
        // Checked once here, because SetDart and IsOn use both children without a null test.
        Require(*dart, "On");
        Require(*dart, "Off");
        darts.push_back(dart);
    }
    if (darts.empty()) throw MissingWidgetError("missing \"Dart0\" below \"" + root.Name() + "\"");
    greenScoreLamp = root.Find("GreenScoreLamp");
    redScoreLamp = root.Find("RedScoreLamp");
}

void ShotsDisplay::SetDart(bool on, int index) {
    if (index < 0 || index >= Count()) return;
    Engine::Ui::Widget* d = darts[static_cast<std::size_t>(index)];
    d->Find("On")->active = on;
    d->Find("Off")->active = !on;
}

bool ShotsDisplay::IsOn(int index) const {
    return index >= 0 && index < Count() && darts[static_cast<std::size_t>(index)]->Find("On")->active;
}

void ShotsDisplay::SetCurrentThrow(int t) {
    // With three icons and t = 1, icon 0 goes off and icons 1 and 2 are on.
    for (int i = 0; i < Count(); ++i) SetDart(i >= t, i);
}

void ShotsDisplay::Reset() {
    for (int i = 0; i < Count(); ++i) SetDart(true, i);
    // The score lamps are switched off by the first Reset only; later ones touch just the darts.
    if (wasReset) return;
    wasReset = true;
    if (greenScoreLamp) greenScoreLamp->active = false;
    if (redScoreLamp) redScoreLamp->active = false;
}

RoundLamp::RoundLamp(Engine::Ui::Widget& root) : green(&Require(root, "Green")), red(root.Find("Red")) { SwitchOff(); }

void RoundLamp::SwitchOff() {
    green->active = false;
    if (red) red->active = false;
}

void RoundLamp::SetFulfilled(bool b) {
    green->active = b;
    if (red) red->active = !b;
}

RoundProgress::RoundProgress(Engine::Ui::Widget& root) {
    for (int i = 0;; ++i) {
        Engine::Ui::Widget* lamp = root.Find("Lamp" + std::to_string(i));
        if (!lamp) break;
        lamps.emplace_back(*lamp);
    }
    if (lamps.empty()) throw MissingWidgetError("missing \"Lamp0\" below \"" + root.Name() + "\"");
}

}  // namespace Darts
