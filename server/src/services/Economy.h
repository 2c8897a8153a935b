#pragma once
// Soft currency: the wallet moves (always inside a write transaction, never below zero),
// rewarded ads, spending, the currency shop with sandbox receipts, and trophy rewards.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "server/src/services/Context.h"

namespace TournamentServer::Economy {

inline constexpr const char* NOT_ENOUGH = "Not enough soft currency";

void Credit(Connection& c, std::int64_t userId, std::int64_t amount);
// Throws ApiError(NOT_ENOUGH) and changes nothing when the balance is too low.
void Debit(Connection& c, std::int64_t userId, std::int64_t amount);
std::int64_t Balance(Connection& c, std::int64_t userId);

nlohmann::json ClaimAdReward(Context& ctx);
nlohmann::json SpendSoftCurrency(Context& ctx);
nlohmann::json CurrencyShopOffers(Context& ctx);
nlohmann::json CurrencyShopProductIds(Context& ctx);
nlohmann::json ConsumePurchase(Context& ctx);
nlohmann::json Trophies(Context& ctx);
nlohmann::json ClaimTrophyReward(Context& ctx);

}  // namespace TournamentServer::Economy
