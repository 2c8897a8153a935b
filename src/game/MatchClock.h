#pragma once
// The 180-second match clock. It counts whole elapsed seconds of game time
// and tells the match controller the seconds left, or that time is up. The
// HUD owns it: it starts the clock when "GAME ON!" ends and stops it when the
// controller asks (StopTimer). It keeps running through pauses and presentations.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/rx/Subject.h"

namespace Darts {

class GameController;

class MatchClock : public Engine::Component {
public:
    static constexpr int ROUND_TIME = 180;  // seconds of game time

    // The controller told of every counted second; a controller that is gone is no longer told.
    void SetController(GameController& controller);

    // From 0 elapsed seconds; the first count (180 left) is told at once.
    void StartClock();
    void StopClock() { running = false; }
    bool IsRunning() const { return running; }
    double Elapsed() const { return elapsed; }
    // Seconds left as last counted (ROUND_TIME before the start, 0 at the end).
    int Remaining() const { return remaining; }
    // Every counted second with the seconds left (the HUD shows it and ticks from 10 on).
    Engine::Rx::Subject<int> Counted;

    // The one text of the match clock, minutes and seconds: "3:00", "0:09";
    // never below "0:00".
    static std::string ClockDigits(int secondsLeft);
    // The HUD's clock text, the digits evenly spaced: "<mspace=\"40em\">3:00</mspace>".
    static std::string FormatClock(int secondsLeft);

protected:
    void Update() override;

private:
    void Count(int e);

    Engine::Ref<GameController> controller;
    bool running = false;
    double elapsed = 0;
    int lastCounted = -1;
    int remaining = ROUND_TIME;
};

}  // namespace Darts
