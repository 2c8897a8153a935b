/*
 * Sells the ad-free product and the cash packs through a purchasing service and passes on the
 * results. Init fetches the pack ids from the backend before it starts the service; purchases are
 * refused until OnInitialized has come. A purchase leaves through Purchase and returns in
 * ProcessPurchase or OnPurchaseFailed, with inProgress telling a purchase of this run from a
 * leftover one. The ad-free product is finished at once, while a pack stays pending until
 * ConfirmPurchase or FinishWithoutCredit closes it.
 */
#include "services/DartsStore.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "game/Settings.h"
#include "services/GameEvents.h"
#include "services/ServerInterface.h"

namespace Darts {

const std::array<const char*, 12> DartsStore::CASH_PRODUCTS = {
    "com.tandrel.darts.sc_pack_xs",          "com.tandrel.darts.sc_pack_s",
    "com.tandrel.darts.sc_pack_m",           "com.tandrel.darts.sc_pack_l",
    "com.tandrel.darts.sc_pack_xl",          "com.tandrel.darts.sc_pack_xxl",
    "com.tandrel.darts.sc_pack_xs_nonpayer", "com.tandrel.darts.sc_pack_s_nonpayer",
    "com.tandrel.darts.sc_pack_m_nonpayer",  "com.tandrel.darts.sc_pack_l_nonpayer",
    "com.tandrel.darts.sc_pack_xl_nonpayer", "com.tandrel.darts.sc_pack_xxl_nonpayer"};

void DartsStore::Init() {
    Engine::Log::Info("Initialize Store");
    IsInitialized.Set(false);
    PurchaseCompleted.Set(false);
    if (!purchasing) return OnInitializeFailed("no purchasing service");
    // The ids arrive later, when this store may be gone; the Ref is tested before it is used.
    Engine::Ref<DartsStore> self = this;
    ServerInterface::GetCurrencyShopProductIds([self](std::vector<std::string> ids) {
        if (!self) return;
        std::vector<ProductDefinition> products{{PRODUCT_ID, ProductType::NonConsumable}};
        for (auto& id : ids) products.push_back({std::move(id), ProductType::Consumable});
        self->purchasing->Initialize(*self.Get(), products);
    });
}

void DartsStore::OnInitialized() {
    Engine::Log::Info("On Initialized IAP");
    // Must be set before CanPurchase is asked. While it is false CanPurchase returns true, and the
    // line below would turn ads back on for an owner of the ad-free product.
    controller = true;
    Settings::SetAdsRemoved(!CanPurchase());
    IsInitialized.Set(true);
}

void DartsStore::OnInitializeFailed(const std::string& reason) {
    Engine::Log::Error("OnInitialized failed: " + reason);
    IsInitialized.Set(false);
}

// Only a receipt for the ad-free product makes this false. A store that is not ready or a product
// it does not know counts as not bought.
bool DartsStore::CanPurchase() const {
    const Product* p = purchasing && controller ? purchasing->FindProduct(PRODUCT_ID) : nullptr;
    return !p || !p->receipt;
}

void DartsStore::PurchaseAdFree(PurchaseCallback callback) { Purchase(PRODUCT_ID, std::move(callback)); }
void DartsStore::PurchaseProduct(const std::string& id, PurchaseCallback callback) { Purchase(id, std::move(callback)); }

void DartsStore::Purchase(const std::string& id, PurchaseCallback callback) {
    // There is one callback slot, so a new purchase replaces the callback of the one before.
    purchaseCallback = std::move(callback);
    if (!IsInitialized.Value() || !controller) {
        // The caller waits for an answer: a store that is not ready says so.
        Engine::Log::Error("Purchase failed StoreNotInitialized");
        auto cb = purchaseCallback;
        Engine::Rx::MainThread().Post([cb] {
            if (cb) cb(std::string("StoreNotInitialized"), std::nullopt);
        });
        return;
    }
    // Noted before the service is called, so that a result delivered within that call is already
    // recognised as this purchase.
    inProgress = id;
    purchasing->InitiatePurchase(id);
}

// Takes three cases: the purchase in progress goes to its callback, a leftover pack with a receipt
// goes to Redeem, and an ad-free product nobody asked for just now, such as a restored one, only
// updates the state.
PurchaseProcessingResult DartsStore::ProcessPurchase(const Product& product) {
    const std::string& id = product.definition.id;
    if (inProgress == id) {
        inProgress.reset();
        if (purchaseCallback) purchaseCallback(std::nullopt, product.receipt);
    } else if (id != PRODUCT_ID && product.receipt) {
        // Bought in an earlier run and never credited: nobody waits for it, so the store
        // hands it to the backend itself.
        Redeem(product);
    }
    // The ad-free product is complete here, so its revenue is reported now. A pack is reported in
    // ConfirmPurchase, with its receipt as the cart.
    if (id == PRODUCT_ID && !product.metadata.isoCurrencyCode.empty()) ReportRevenue(product, "");
    // The value may still be true from an earlier purchase; forcing the notification lets
    // observers see this one too.
    PurchaseCompleted.SetValueAndForceNotify(true);
    // A pack also turns ads off here, until the next OnInitialized sets the flag again from the
    // ad-free receipt.
    Settings::SetAdsRemoved(true);
    // Pending keeps a pack open in the service, so that one the game did not get to confirm can be
    // delivered again in a later run.
    return id == PRODUCT_ID ? PurchaseProcessingResult::Complete : PurchaseProcessingResult::Pending;
}

void DartsStore::Redeem(const Product& product) {
    Engine::Log::Info("REDEEM UNFINISHED PURCHASE " + product.definition.id);
    ServerInterface::ConsumePurchase(*product.receipt, product.definition.id, [](bool) {});
}

void DartsStore::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
    Engine::Log::Error(std::string("Purchase failed ") + ToString(reason));
    // A failure of some other product must not clear the purchase that is still running.
    if (inProgress == product.definition.id) inProgress.reset();
    if (purchaseCallback) purchaseCallback(std::string(ToString(reason)), std::nullopt);
    PurchaseCompleted.SetValueAndForceNotify(false);
}

std::optional<ProductMetadata> DartsStore::GetMetaData(const std::string& id) const {
    Engine::Log::Info("GET META DATA WITH INDEX " + id);
    const Product* p = purchasing && controller ? purchasing->FindProduct(id) : nullptr;
    if (!p) return std::nullopt;
    return p->metadata;
}

void DartsStore::ConfirmPurchase(const std::string& productId, const std::string& receipt) {
    Engine::Log::Info("CONFIRM PURCHASE IN STORE: " + productId);
    const Product* p = purchasing && controller ? purchasing->FindProduct(productId) : nullptr;
    if (!p) return Engine::Log::Info("PRODUCT NOT FOUND!");
    Engine::Log::Info("CONFIRM!");
    // Reported before the confirmation, while the product pointer is known to be valid.
    ReportRevenue(*p, receipt);
    purchasing->ConfirmPendingPurchase(productId);
    Settings::SetAdsRemoved(true);
}

// Closes the pending purchase without ReportRevenue, so a pack that was credited before is not
// counted as new income.
void DartsStore::FinishWithoutCredit(const std::string& productId) {
    Engine::Log::Info("PURCHASE WAS CREDITED BEFORE, FINISHED: " + productId);
    if (purchasing && controller && purchasing->FindProduct(productId)) purchasing->ConfirmPendingPurchase(productId);
}

// Each receiver is optional and independent of the others. Analytics gets the price times 100 as a
// whole number, so 2.5 is sent as 250; the social service gets the plain number and attribution
// the text "2.50".
void DartsStore::ReportRevenue(const Product& product, const std::string& cart) {
    const ProductMetadata& m = product.metadata;
    const std::string& id = product.definition.id;
    if (auto* analytics = GameEvents::Analytics())
        analytics->BusinessEvent(m.isoCurrencyCode, static_cast<int>(m.localizedPrice * 100), id, id, cart);
    if (auto* social = GameEvents::Social()) social->Purchase(m.localizedPrice, m.isoCurrencyCode);
    if (attribution)
        attribution->TrackEvent("af_purchase", {{"af_currency", m.isoCurrencyCode},
                                                {"af_revenue", fmt::format("{:.2f}", m.localizedPrice)},
                                                {"af_quantity", "1"},
                                                {"af_content_type", id}});
}

}  // namespace Darts
