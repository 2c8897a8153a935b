#pragma once
// The undo of a tournament match bought with the player's soft currency: the
// wallet the facade keeps, the spend at the backend, and the player's boxes when
// the wallet is short or the backend refuses. Main thread.
#include "game/MatchPorts.h"
#include "services/MatchSession.h"

namespace Darts {

class MatchUndoPurchase : public IUndoPurchase {
public:
    // `screens` borrowed for the purchase's life.
    explicit MatchUndoPurchase(IMatchFlowScreens& screens) : screens(screens) {}

    std::int64_t WalletBalance() const override;
    void SpendSoftCurrency(int amount, std::function<void(std::optional<std::string> error)> callback) override;
    // There is no shop screen yet: the player is told the wallet is short.
    void OpenShop(std::function<void()> closed) override;
    void ShowErrorMessage(const std::string& text, std::function<void()> closed) override;
    void LogResourceEvent(int delta, const std::string& type) override;

private:
    IMatchFlowScreens& screens;
};

}  // namespace Darts
