/*
 * Adds up frame time while running and reports it in whole seconds. StartClock and Update both go
 * through Count, which stores the second, notifies Counted and then tells the controller. At the
 * end the count stays at ROUND_TIME, so time up is told once per start.
 */
#include "game/MatchClock.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/time/Clock.h"
#include "game/GameController.h"

namespace Darts {

void MatchClock::SetController(GameController& c) { controller = &c; }

void MatchClock::StartClock() {
    running = true;
    elapsed = 0;
    lastCounted = -1;
    Count(0);
}

void MatchClock::Update() {
    if (!running) return;
    elapsed += Engine::Time::DeltaTime();
    // A long frame that carries the count past the end still counts the end.
    const int e = elapsed >= ROUND_TIME ? ROUND_TIME : static_cast<int>(std::floor(elapsed));
    // Skipped seconds are not made up: a jump from 10 to 13 is one count.
    if (e != lastCounted) Count(e);
}

void MatchClock::Count(int e) {
    lastCounted = e;
    remaining = std::max(0, ROUND_TIME - e);
    Counted.OnNext(remaining);
    if (controller) controller->SetSecondsLeft(ROUND_TIME - e);
}

std::string MatchClock::ClockDigits(int secondsLeft) {
    const int r = std::max(0, secondsLeft);
    return fmt::format("{}:{:02}", r / 60, r % 60);
}

std::string MatchClock::FormatClock(int secondsLeft) { return "<mspace=\"40em\">" + ClockDigits(secondsLeft) + "</mspace>"; }

}  // namespace Darts
