/*
 * Carries the match's undo purchase over to the ServerInterface facade, the error box of the
 * screens and the event log. It keeps no balance or purchase state of its own.
 */
#include "services/MatchUndoPurchase.h"

#include "services/GameEvents.h"
#include "services/Localization.h"
#include "services/ServerInterface.h"

namespace Darts {

std::int64_t MatchUndoPurchase::WalletBalance() const { return ServerInterface::Wallet().Value(); }

// On success the facade puts the backend's new balance into Wallet before the callback runs, so
// WalletBalance is already current there.
void MatchUndoPurchase::SpendSoftCurrency(int amount, std::function<void(std::optional<std::string>)> callback) {
    ServerInterface::SpendSoftCurrency(amount, std::move(callback));
}

void MatchUndoPurchase::OpenShop(std::function<void()> closed) {
    screens.ShowError(Localization::Get("insufficientFunds"), std::move(closed));
}

void MatchUndoPurchase::ShowErrorMessage(const std::string& text, std::function<void()> closed) {
    screens.ShowError(text, std::move(closed));
}

void MatchUndoPurchase::LogResourceEvent(int delta, const std::string& type) { GameEvents::LogResourceEvent(delta, type); }

}  // namespace Darts
