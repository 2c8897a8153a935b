#pragma once
// The small displays of the match screen: the darts left in the round
// (`ShotsDisplay`) and one lamp per round showing whether it was perfect
// (`RoundProgress` of `RoundLamp`s). Each works on widgets of the HUD tree it
// was given (borrowed, they must outlive the display). Main thread only.
#include <vector>

#include "engine/ui/Widget.h"

namespace Darts {

// A dart icon is a widget with the children "On" and "Off"; the display also
// holds the optional score lamps "GreenScoreLamp" and "RedScoreLamp".
class ShotsDisplay {
public:
    // `root` holds "Dart0", "Dart1", ... in order.
    explicit ShotsDisplay(Engine::Ui::Widget& root);
    void Reset();
    // Icons of the darts still to throw (index >= t) are on.
    void SetCurrentThrow(int t);
    void SetDart(bool on, int index);
    bool IsOn(int index) const;
    int Count() const { return static_cast<int>(darts.size()); }

private:
    std::vector<Engine::Ui::Widget*> darts;
    Engine::Ui::Widget* greenScoreLamp = nullptr;
    Engine::Ui::Widget* redScoreLamp = nullptr;
    bool wasReset = false;
};

// A lamp with the children "Green" and, optionally, "Red".
class RoundLamp {
public:
    explicit RoundLamp(Engine::Ui::Widget& root);
    void SwitchOff();
    void SetFulfilled(bool b);
    bool IsGreen() const { return green->active; }
    bool IsRed() const { return red && red->active; }

private:
    Engine::Ui::Widget* green;
    Engine::Ui::Widget* red;
};

class RoundProgress {
public:
    // `root` holds "Lamp0", "Lamp1", ... one per round.
    explicit RoundProgress(Engine::Ui::Widget& root);
    // The match is in round `shot`: earlier rounds show their result, the rest are off.
    template <class IsFulfilled>
    void Show(int shot, IsFulfilled&& isFulfilled) {
        for (int i = 0; i < static_cast<int>(lamps.size()); ++i) {
            if (i < shot) {
                lamps[static_cast<std::size_t>(i)].SetFulfilled(isFulfilled(i));
            } else {
                lamps[static_cast<std::size_t>(i)].SwitchOff();
            }
        }
    }
    const std::vector<RoundLamp>& Lamps() const { return lamps; }

private:
    std::vector<RoundLamp> lamps;
};

}  // namespace Darts
