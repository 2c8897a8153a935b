#pragma once
// The in-app store: registers the ad removal and the soft-currency packs the backend
// names, buys them, and finishes a pack only once the backend has credited its receipt,
// so a pack is never lost between store and backend. A pack bought in an earlier run
// and never credited is redeemed when the store starts again.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/rx/Subject.h"
#include "platform/EventLog.h"
#include "platform/Purchasing.h"

namespace Darts {

class DartsStore : public Engine::Component, public IStoreListener {
public:
    static constexpr std::string_view ClassName = "DartsStore";
    static constexpr const char* PRODUCT_ID = "com.tandrel.darts.removeads";
    static const std::array<const char*, 12> CASH_PRODUCTS;
    using PurchaseCallback = std::function<void(std::optional<std::string> error, std::optional<std::string> receipt)>;

    // The purchasing service (borrowed for the component's life) and, optionally, the
    // attribution SDK for the revenue report. Set before Init.
    IPurchasing* purchasing = nullptr;
    IAttribution* attribution = nullptr;

    Engine::Rx::Property<bool> IsInitialized{false};
    Engine::Rx::Property<bool> PurchaseCompleted{false};

    // Starts the purchasing service with the backend's product ids (after sign-in).
    void Init();
    bool CanPurchase() const;
    void PurchaseAdFree(PurchaseCallback callback);
    void PurchaseProduct(const std::string& id, PurchaseCallback callback);
    std::optional<ProductMetadata> GetMetaData(const std::string& id) const;
    void ConfirmPurchase(const std::string& productId, const std::string& receipt);
    // Finishes a pending purchase the backend had credited already: no revenue, no currency.
    void FinishWithoutCredit(const std::string& productId);

    void OnInitialized() override;
    void OnInitializeFailed(const std::string& reason) override;
    PurchaseProcessingResult ProcessPurchase(const Product& product) override;
    void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override;

private:
    void Purchase(const std::string& id, PurchaseCallback callback);
    void ReportRevenue(const Product& product, const std::string& cart);
    void Redeem(const Product& product);

    PurchaseCallback purchaseCallback;
    std::optional<std::string> inProgress;  // the product of the purchase the player started
    bool controller = false;  // the service has initialised
};

}  // namespace Darts
