#pragma once
// The sandbox windows of the window game, together: what GamePlatform shows.
#include "app/game/GamePlatform.h"
#include "ui/SandboxWindows.h"

namespace Darts {

struct WindowPresenters {
    AccountChooserPresenter accounts;
    PurchaseConfirmPresenter purchases;
    AdWindowPresenter ads;
    RatingPromptPresenter rating;
    GamePresenters All() { return {&accounts, &purchases, &ads, &rating}; }
};

}  // namespace Darts
