#pragma once
// The perfect-round celebration: the localized "perfect" as a row of letters
// that slides in, hops in a wave (every other hop with a turn) and slides out.
// A tap cuts it short, except in the tutorial, where it ends itself after 2 s.
// Works on widgets of the HUD tree (borrowed, they must outlive it).
// Main thread; times are seconds of game time, positions canvas units.
#include <functional>
#include <string>
#include <vector>

#include "engine/rx/Subscription.h"
#include "engine/ui/OpacityGroup.h"
#include "engine/ui/Text.h"

namespace Darts {

class PerfectRound {
public:
    static constexpr float LETTER_SPACE = 5;
    static constexpr float MOVE_DISTANCE = 400;
    static constexpr float BASE_Y = -30;
    static constexpr float SLIDE_TIME = 0.3f;
    static constexpr float SHOW_TIME = 3.3f;
    static constexpr float TUTORIAL_TIME = 2.0f;

    // `root` holds a Text "Letter" (the look of every letter) and a Text "Score".
    PerfectRound(Engine::Ui::OpacityGroup& root, const std::string& word);

    void Show(bool isTutorial, std::function<void(bool wasKilled)> callback);
    void MoveOut(bool killed);
    // A tap anywhere while it shows.
    void Tap();
    bool IsActive() const { return root.active; }
    const std::vector<Engine::Ui::Text*>& Letters() const { return letters; }

    // The hop of letter `i` at wave time `T` (from 2): height 0..1 and x-scale.
    static float Hop(float T, int i);
    static float TurnScale(float T, int i);

private:
    void Wave(float T);
    void CutShort();
    void ResetLetters();

    Engine::Ui::OpacityGroup& root;
    Engine::Ui::Text& score;
    std::vector<Engine::Ui::Text*> letters;
    std::vector<float> baseX;
    std::function<void(bool)> callback;
    bool isTutorial = false;
    float waveTime = 2;
    Engine::Rx::Subscription wave, slide, timer;
};

}  // namespace Darts
