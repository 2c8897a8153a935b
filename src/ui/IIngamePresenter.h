#pragma once
// What the UI controller needs of the in-match HUD: the forwards of the match
// controller's presentation requests and the HUD's life with the screen
// state. The HUD implements it; the controller borrows it (set by whoever
// builds the HUD, which outlives its registration). Main thread; every
// callback is called exactly once.
#include <functional>
#include <string>

#include <glm/vec3.hpp>

#include "game/HitInfo.h"

namespace Darts {

class IIngamePresenter {
public:
    virtual ~IIngamePresenter() = default;
    // Entering the match screen; `isSyncMatch` false for the game's own matches.
    virtual void Initialize(bool isSyncMatch) = 0;
    // Leaving the match screen: stop every presentation and tidy the HUD.
    virtual void CleanUp() = 0;
    virtual void StopTimer() = 0;
    virtual void ShowRoundBonus(std::function<void()> callback) = 0;
    virtual void CheckTutorial(std::function<void()> callback) = 0;
    // `pos`: world point where the dart rests.
    virtual void ShowDartScore(const glm::vec3& pos, const BoardHitInfo& hitInfo, int bonus) = 0;
    // `pos`: world point of the waiting dart (ignored when hiding).
    virtual void ShowFingerHelp(bool activate, const glm::vec3& pos) = 0;
    virtual void RunMessagePresentation(const std::string& s, std::function<void()> callback) = 0;
    // A presentation sequence is running.
    virtual bool IsPresentationRunning() const = 0;
    // The HUD view is active (no window over it).
    virtual bool IsViewActive() const = 0;
};

// The winner animation the controller forwards to; `playerIndex` 0 or 1.
class IWinnerAnimation {
public:
    virtual ~IWinnerAnimation() = default;
    virtual void Launch(const std::string& name, int playerIndex, std::function<void()> callback) = 0;
    virtual void Reset() = 0;
};

}  // namespace Darts
