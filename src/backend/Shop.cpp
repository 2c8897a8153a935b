/*
 * Fills the shop's price tiers, its offers and the trophies from JSON objects, field by field.
 */
#include "backend/Shop.h"

namespace Tandrel::Tournaments {

CurrencyPricingPeriod::CurrencyPricingPeriod(const Json& data) {
    publicId = Read::Text(data, "public_id");
    externalProductId = Read::Text(data, "external_product_id");
    marker = Read::Text(data, "marker");
    sc = Read::Int(data, "sc");
    bonusSc = Read::Int(data, "bonus_sc");
}

CurrencyShopOffer::CurrencyShopOffer(const Json& data) {
    order = Read::Int(data, "order");
    iconUrl = Read::Text(data, "icon_url");
    basePrice = Read::Record<CurrencyPricingPeriod>(data, "base_pricing_period");
    const Json* current = Read::Find(data, "pricing_period");
    // A missing key and an explicit null both mean that no special tier is running, so price
    // becomes a copy of basePrice; basePrice must therefore be read first.
    price = !current || current->is_null() ? basePrice : Read::Record<CurrencyPricingPeriod>(data, "pricing_period");
}

Trophy::Trophy(const Json& data) {
    order = Read::Int(data, "order");
    scReward = Read::Int(data, "sc_reward");
    identifier = Read::Text(data, "identifier");
    iconUrl = Read::Text(data, "icon_url");
}

}  // namespace Tandrel::Tournaments
