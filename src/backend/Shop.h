#pragma once
// The currency shop and the backend's trophies.
#include <cstdint>
#include <optional>
#include <string>

#include "backend/Json.h"

namespace Tandrel::Tournaments {

struct CurrencyPricingPeriod {
    std::optional<std::string> publicId;
    std::optional<std::string> externalProductId;  // the store's product id to purchase
    std::int32_t sc = 0;
    std::int32_t bonusSc = 0;
    std::optional<std::string> marker;  // a free label of the tier

    CurrencyPricingPeriod() = default;
    explicit CurrencyPricingPeriod(const Json& data);
    bool operator==(const CurrencyPricingPeriod&) const = default;
};

struct CurrencyShopOffer {
    std::int32_t order = 0;
    CurrencyPricingPeriod basePrice;
    CurrencyPricingPeriod price;  // the tier in force now; the base tier when none is running
    std::optional<std::string> iconUrl;

    CurrencyShopOffer() = default;
    explicit CurrencyShopOffer(const Json& data);
    bool operator==(const CurrencyShopOffer&) const = default;
};

struct Trophy {
    std::int32_t order = 0;
    std::int32_t scReward = 0;
    std::optional<std::string> identifier;  // the id of the achievement that earns it
    std::optional<std::string> iconUrl;

    Trophy() = default;
    explicit Trophy(const Json& data);
    bool operator==(const Trophy&) const = default;
};

}  // namespace Tandrel::Tournaments
