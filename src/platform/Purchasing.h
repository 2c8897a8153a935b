#pragma once
// The phone's in-app purchasing service as the store component uses it. A bought
// product is reported to the listener, which answers Complete (finished now) or
// Pending (finished later by ConfirmPendingPurchase); a pending purchase is reported
// again at every start until it is confirmed. All calls and answers on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Darts {

enum class ProductType { Consumable, NonConsumable };

struct ProductDefinition {
    std::string id;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedTitle;
    std::string localizedPriceString;  // "4,99 €"
    double localizedPrice = 0;         // 4.99
    std::string isoCurrencyCode;       // "EUR"
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    std::optional<std::string> receipt;  // set once bought (kept for a non-consumable)
    std::string transactionId;
};

enum class PurchaseProcessingResult { Complete, Pending };

enum class PurchaseFailureReason { PurchasingUnavailable, ProductUnavailable, UserCancelled, ExistingPurchasePending, Unknown };
const char* ToString(PurchaseFailureReason reason);

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized() = 0;
    virtual void OnInitializeFailed(const std::string& reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
    virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class IPurchasing {
public:
    virtual ~IPurchasing() = default;
    // `listener` is borrowed until the service is destroyed.
    virtual void Initialize(IStoreListener& listener, const std::vector<ProductDefinition>& products) = 0;
    virtual const Product* FindProduct(const std::string& id) const = 0;
    virtual std::vector<Product> Products() const = 0;
    virtual void InitiatePurchase(const std::string& id) = 0;
    virtual void ConfirmPendingPurchase(const std::string& id) = 0;
};

// The sandbox's purchase confirmation window; `confirm` is called once, true to buy.
class IPurchaseConfirmer {
public:
    virtual ~IPurchaseConfirmer() = default;
    virtual void ConfirmPurchase(const Product& product, std::function<void(bool buy)> confirm) = 0;
};

}  // namespace Darts
