/*
 * Runs a purchase from request to finish without a real store. InitiatePurchase asks the
 * confirmer, signs a receipt, adds the id to `pending` and saves it, and then Deliver hands the
 * product to the listener. The purchase stays pending until ConfirmPendingPurchase, called by
 * Deliver when the listener answers Complete or from outside later on. Initialize must come first:
 * it sets the listener, builds the catalogue and reloads what earlier runs left unfinished.
 */
#include "platform/SandboxPurchasing.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "platform/SandboxSignature.h"

namespace Darts {

namespace {

using Json = nlohmann::json;

constexpr const char* PENDING_KEY = "sandbox.store.pending";
constexpr const char* OWNED_KEY = "sandbox.store.owned";

Engine::KeyValueStore& PurchaseStore() { return Engine::Runtime::Current().Store(); }

// Text that does not parse, or that holds another JSON type than `fallback`, gives `fallback`, so
// callers get an object or an array as they asked.
Json ReadPurchases(const char* key, Json fallback) {
    auto parsed = Json::parse(PurchaseStore().GetString(key, ""), nullptr, false);
    return parsed.is_discarded() || parsed.type() != fallback.type() ? fallback : parsed;
}

void WritePurchases(const char* key, const Json& value) {
    PurchaseStore().SetString(key, value.dump());
    // A receipt that is not on disk could be lost with a crash before the backend credits it.
    try {
        PurchaseStore().Save();
    } catch (const Engine::StorageError& e) {
        Engine::Log::Error(std::string("SANDBOX STORE CANNOT SAVE: ") + e.what());
    }
}

}  // namespace

// `alive` dies with this object and the closure holds it weakly, so `work` may capture `this`.
void SandboxPurchasing::Later(std::function<void()> work) {
    Engine::Rx::MainThread().Post([live = std::weak_ptr<bool>(alive), work = std::move(work)] {
        if (!live.expired()) work();
    });
}

const char* ToString(PurchaseFailureReason r) {
    switch (r) {
        case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
        case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
        case PurchaseFailureReason::UserCancelled: return "UserCancelled";
        case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
        case PurchaseFailureReason::Unknown: return "Unknown";
    }
    return "Unknown";
}

SandboxPurchasing::SandboxPurchasing(IPurchaseConfirmer& confirmer, std::string storeSecret,
                                     std::function<std::int64_t()> unixNow)
    : confirmer(confirmer), storeSecret(std::move(storeSecret)), unixNow(std::move(unixNow)) {}

// The size is read from the end of the id, after cutting from "_nonpayer" on: "coins_xl_nonpayer"
// becomes "coins_xl" and costs 49.99. Each suffix includes its underscore, so "coins_xxl" does not
// match "_xl" and the order of the table does not matter. An id that is nothing but a suffix gets
// the default price.
ProductMetadata SandboxPurchasing::PriceOf(const std::string& id) {
    static const std::pair<const char*, double> SIZES[] = {{"_xxl", 99.99}, {"_xl", 49.99}, {"_xs", 0.99},
                                                           {"_s", 1.99},    {"_m", 4.99},   {"_l", 9.99}};
    std::string base = id;
    if (auto p = base.find("_nonpayer"); p != std::string::npos) base.erase(p);
    double price = 2.99;  // the ad removal and anything else
    for (const auto& [suffix, value] : SIZES) {
        const std::string s = suffix;
        if (base.size() > s.size() && base.compare(base.size() - s.size(), s.size(), s) == 0) {
            price = value;
            break;
        }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f EUR", price);
    return ProductMetadata{id, text, price, "EUR"};
}

// Can be called again with another catalogue, as products and pending ids are rebuilt from the
// store each time. `listener` is borrowed and used by every later call, so it must stay valid.
void SandboxPurchasing::Initialize(IStoreListener& l, const std::vector<ProductDefinition>& definitions) {
    listener = &l;
    products.clear();
    const Json owned = ReadPurchases(OWNED_KEY, Json::object());
    for (const auto& d : definitions) {
        Product p;
        p.definition = d;
        p.metadata = PriceOf(d.id);
        // Only a non-consumable gets its receipt back here; that receipt is what marks it as owned
        // in InitiatePurchase.
        if (d.type == ProductType::NonConsumable && owned.contains(d.id) && owned[d.id].is_string())
            p.receipt = owned[d.id].get<std::string>();
        products[d.id] = std::move(p);
    }
    pending.clear();
    for (const auto& j : ReadPurchases(PENDING_KEY, Json::array())) {
        const std::string id = j.value("product_id", "");
        auto it = products.find(id);
        if (it == products.end() || !j.contains("receipt") || !j["receipt"].is_string()) {
            if (!id.empty()) pending.push_back(id);  // kept for a later catalogue that knows it
            continue;
        }
        // A pending receipt replaces an owned one read above, so the listener is given the
        // unfinished purchase.
        it->second.receipt = j["receipt"].get<std::string>();
        it->second.transactionId = j.value("transaction_id", "");
        pending.push_back(id);
    }
    Engine::Log::Info("SANDBOX STORE READY: " + std::to_string(products.size()) + " products, " +
                      std::to_string(pending.size()) + " unfinished purchases");
    Later([this] {
        if (!listener) return;
        // OnInitialized comes before any delivery, so the listener is ready when old purchases
        // arrive. The loop walks a copy because Deliver can finish a purchase and erase its id
        // from `pending`.
        listener->OnInitialized();
        // Purchases bought in an earlier run and never finished come back, like on the phone.
        for (const auto& id : std::vector<std::string>(pending))
            if (products.count(id)) Deliver(id);
    });
}

// The pointer leads into `products`, so it does not outlive the next Initialize, which clears the
// map.
const Product* SandboxPurchasing::FindProduct(const std::string& id) const {
    auto it = products.find(id);
    return it == products.end() ? nullptr : &it->second;
}

std::vector<Product> SandboxPurchasing::Products() const {
    std::vector<Product> list;
    for (const auto& [id, p] : products) list.push_back(p);
    return list;
}

std::vector<std::string> SandboxPurchasing::PendingProductIds() const { return pending; }

// Every refusal goes through `fail`, which reports by way of Later and not inside this call. For
// an id outside the catalogue, the listener gets a Product holding just that id.
void SandboxPurchasing::InitiatePurchase(const std::string& id) {
    auto fail = [this, id](PurchaseFailureReason reason) {
        Later([this, id, reason] {
            const Product* known = FindProduct(id);
            Product p;
            if (known) p = *known; else p.definition.id = id;
            if (listener) listener->OnPurchaseFailed(p, reason);
        });
    };
    if (!listener) return fail(PurchaseFailureReason::PurchasingUnavailable);
    auto it = products.find(id);
    if (it == products.end()) return fail(PurchaseFailureReason::ProductUnavailable);
    // Tested before ownership: a non-consumable bought but not finished also has a receipt, and
    // would otherwise be reported as ProductUnavailable.
    if (std::find(pending.begin(), pending.end(), id) != pending.end())
        return fail(PurchaseFailureReason::ExistingPurchasePending);
    if (it->second.definition.type == ProductType::NonConsumable && it->second.receipt)
        return fail(PurchaseFailureReason::ProductUnavailable);  // already owned
    // Covers the time the confirmation window is open, when nothing is in `pending` yet. It blocks
    // purchases of other products too.
    if (purchaseInProgress) return fail(PurchaseFailureReason::ExistingPurchasePending);

    // Raised before the confirmer is called, since a confirmer that answers inside the call must
    // find it set and clear it.
    purchaseInProgress = true;
    Engine::Log::Info("SANDBOX STORE: CONFIRM PURCHASE OF " + id);
    confirmer.ConfirmPurchase(it->second, [this, live = std::weak_ptr<bool>(alive), id, fail](bool buy) {
        // The confirmer may answer after this object is gone, so no member may be touched before
        // this test.
        if (live.expired()) return;
        purchaseInProgress = false;
        if (!buy) {
            Engine::Log::Info("SANDBOX STORE: PURCHASE CANCELLED " + id);
            return fail(PurchaseFailureReason::UserCancelled);
        }
        Product& p = products[id];
        p.transactionId = "sandbox-" + SandboxSignature::RandomId();
        p.receipt = SandboxSignature::Sign(storeSecret, Json{{"store", "sandbox"},
                                                              {"transaction_id", p.transactionId},
                                                              {"product_id", id},
                                                              {"purchased_at", unixNow()}});
        // Recorded and saved before delivery is even queued, so a run that ends here offers the
        // purchase again at the next Initialize.
        pending.push_back(id);
        SavePending();
        Engine::Log::Info("SANDBOX STORE: BOUGHT " + id + " (" + p.metadata.localizedPriceString + ", not charged)");
        Later([this, id] { Deliver(id); });
    });
}

// Any answer other than Complete leaves the purchase pending. The listener then calls
// ConfirmPendingPurchase when it is done, or gets the product again after the next Initialize.
void SandboxPurchasing::Deliver(const std::string& id) {
    if (!listener) return;
    auto it = products.find(id);
    if (it == products.end()) return;
    const auto answer = listener->ProcessPurchase(it->second);
    if (answer == PurchaseProcessingResult::Complete) ConfirmPendingPurchase(id);
}

// A second call for the same purchase finds no pending id and only logs a warning.
void SandboxPurchasing::ConfirmPendingPurchase(const std::string& id) {
    auto at = std::find(pending.begin(), pending.end(), id);
    if (at == pending.end()) {
        Engine::Log::Warning("SANDBOX STORE: NO UNFINISHED PURCHASE OF " + id);
        return;
    }
    pending.erase(at);
    auto it = products.find(id);
    if (it != products.end()) {
        if (it->second.definition.type == ProductType::NonConsumable && it->second.receipt) {
            // The owned receipt is stored before SavePending removes the pending one. If the run
            // stops between the two writes, the purchase is in both lists and is offered again; in
            // the other order it would be in neither.
            Json owned = ReadPurchases(OWNED_KEY, Json::object());
            owned[id] = *it->second.receipt;
            WritePurchases(OWNED_KEY, owned);
        } else {
            it->second.receipt.reset();  // a consumed pack can be bought again
        }
    }
    SavePending();
    Engine::Log::Info("SANDBOX STORE: PURCHASE FINISHED " + id);
}

// Rewrites the whole stored list in the order of `pending`, so ids must be added or erased there
// first.
void SandboxPurchasing::SavePending() {
    Json list = Json::array();
    // Read before the write below replaces it, as it is the only source for purchases whose
    // product is not in this catalogue.
    const Json old = ReadPurchases(PENDING_KEY, Json::array());
    for (const auto& id : pending) {
        auto it = products.find(id);
        if (it != products.end() && it->second.receipt) {
            list.push_back({{"product_id", id}, {"receipt", *it->second.receipt},
                            {"transaction_id", it->second.transactionId}});
            continue;
        }
        // One the current catalogue does not know: kept as it was stored.
        for (const auto& j : old)
            if (j.value("product_id", "") == id) {
                list.push_back(j);
                break;
            }
    }
    WritePurchases(PENDING_KEY, list);
}

}  // namespace Darts
