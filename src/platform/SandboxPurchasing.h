#pragma once
// In-app purchases on a desktop: nothing is charged, the confirmation window decides,
// and each purchase carries a receipt signed as the reference server checks it.
// Receipts of unfinished purchases and of owned non-consumables live in the key-value
// store ("sandbox.store.pending", "sandbox.store.owned"), so a purchase the backend
// has not credited yet is offered to the listener again at the next start.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/Purchasing.h"

namespace Darts {

class SandboxPurchasing : public IPurchasing {
public:
    // `confirmer` is borrowed for the object's life. `storeSecret` signs receipts (the
    // server's "sandbox_store_secret"); `unixNow` gives unix seconds.
    SandboxPurchasing(IPurchaseConfirmer& confirmer, std::string storeSecret, std::function<std::int64_t()> unixNow);

    void Initialize(IStoreListener& listener, const std::vector<ProductDefinition>& products) override;
    const Product* FindProduct(const std::string& id) const override;
    std::vector<Product> Products() const override;
    void InitiatePurchase(const std::string& id) override;
    void ConfirmPendingPurchase(const std::string& id) override;

    // Product ids whose purchase is bought but not finished, in the order they were bought.
    std::vector<std::string> PendingProductIds() const;

    // The price shown for a pack: from its size in the id ("_xs" ... "_xxl"), in EUR.
    static ProductMetadata PriceOf(const std::string& productId);

private:
    void Deliver(const std::string& id);
    // Runs `work` next frame unless this object is gone by then.
    void Later(std::function<void()> work);
    void SavePending();

    IPurchaseConfirmer& confirmer;
    std::string storeSecret;
    std::function<std::int64_t()> unixNow;
    IStoreListener* listener = nullptr;
    std::map<std::string, Product> products;
    std::vector<std::string> pending;  // product ids, oldest first
    bool purchaseInProgress = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace Darts
