/*
 * Moves soft currency in and out of wallets and lists what can be bought or earned. The earning
 * and spending handlers check their input first, then do the rest inside one ctx.Write: look for
 * an earlier claim or a reached cap, record the new one, move the money, and read the balance for
 * the answer. All wallet changes go through Credit and Debit, which must run inside such a write.
 * The listing handlers only read the configuration, and the shop also asks whether the caller has
 * paid before.
 */
#include "server/src/services/Economy.h"

#include "server/src/common/Input.h"
#include "server/src/services/Records.h"
#include "server/src/services/SandboxTokens.h"

namespace TournamentServer::Economy {
namespace {

using nlohmann::json;

json Tier(const PricingTier& t) {
    return {{"public_id", t.publicId},
            {"external_product_id", t.productId},
            {"marker", t.marker},
            {"sc", t.sc},
            {"bonus_sc", t.bonusSc}};
}

// Wallet answers are built after the commit, off the write path.
json WalletAnswer(std::int64_t sc) { return {{"wallet", Records::Wallet(sc)}}; }

// An unknown user counts as someone who has not paid.
bool IsPayer(Connection& c, std::int64_t userId) {
    auto q = c.Sql("SELECT payer FROM users WHERE id = ?", userId);
    return q.Next() && q.Int(0) != 0;
}

}  // namespace

// A zero or negative amount is ignored, so callers can pass a prize of 0 without a check. Bots
// match no row and earn nothing.
void Credit(Connection& c, std::int64_t userId, std::int64_t amount) {
    if (amount <= 0) return;
    c.Sql("UPDATE users SET sc = sc + ? WHERE id = ? AND is_bot = 0", amount, userId).Run();
}

void Debit(Connection& c, std::int64_t userId, std::int64_t amount) {
    if (amount <= 0) return;
    // The balance test sits in the UPDATE itself, so checking and taking are one step. With 100 in
    // the wallet, a debit of 150 matches no row, Changes gives 0 and the call throws.
    c.Sql("UPDATE users SET sc = sc - ? WHERE id = ? AND sc >= ?", amount, userId, amount).Run();
    if (c.Changes() != 1) throw ApiError(NOT_ENOUGH);
}

std::int64_t Balance(Connection& c, std::int64_t userId) {
    auto q = c.Sql("SELECT sc FROM users WHERE id = ?", userId);
    return q.Next() ? q.Int(0) : 0;
}

json ClaimAdReward(Context& ctx) {
    // Days are counted from 1970 in UTC, so the cap starts afresh at midnight UTC: second 172799
    // is day 1 and 172800 is day 2.
    std::int64_t day = ctx.now / 86400;
    return WalletAnswer(ctx.Write([&] {
        int count = 0;
        {
            auto q = ctx.conn.Sql("SELECT count FROM ad_rewards WHERE user_id = ? AND day = ?", ctx.userId, day);
            if (q.Next()) count = static_cast<int>(q.Int(0));
        }
        // With a cap of 5, a stored count of 4 still passes and becomes 5; the next claim is
        // refused.
        if (count >= ctx.config.adDailyCap) throw ApiError("Daily ad reward limit reached");
        ctx.conn
            .Sql("INSERT INTO ad_rewards(user_id, day, count) VALUES(?, ?, 1) "
                 "ON CONFLICT(user_id, day) DO UPDATE SET count = ad_rewards.count + 1",
                 ctx.userId, day)
            .Run();
        // Today's and yesterday's rows stay and older ones go, so the table holds few rows for
        // each user.
        ctx.conn.Sql("DELETE FROM ad_rewards WHERE user_id = ? AND day < ?", ctx.userId, day - 1).Run();
        Credit(ctx.conn, ctx.userId, ctx.config.adRewardSc);
        return Balance(ctx.conn, ctx.userId);
    }));
}

json SpendSoftCurrency(Context& ctx) {
    int amount = Input::RequireInt(ctx.body, "amount");
    // Debit silently ignores such amounts, so without this check the call would be answered as if
    // something had been spent.
    if (amount <= 0) throw ApiError("Key amount must be positive");
    return WalletAnswer(ctx.Write([&] {
        Debit(ctx.conn, ctx.userId, amount);
        return Balance(ctx.conn, ctx.userId);
    }));
}

json CurrencyShopOffers(Context& ctx) {
    bool payer = IsPayer(ctx.conn, ctx.userId);
    json offers = json::array();
    for (std::size_t i = 0; i < ctx.config.offers.size(); ++i) {
        const ShopOffer& o = ctx.config.offers[i];
        // The picture number is the offer's position counted from 1, not its order value. Each
        // product id named by an offer must belong to a configured tier, because the result of
        // FindTier is dereferenced directly.
        json offer = {{"order", o.order},
                      {"icon_url", Records::ImageUrl(ctx, "shop", std::to_string(i + 1))},
                      {"base_pricing_period", Tier(*ctx.config.FindTier(o.baseProductId))}};
        for (const PricingPeriod& p : o.periods) {
            // The start is inclusive and the end exclusive, so two periods that meet at one second
            // never both apply. A missing bound leaves that side open.
            bool active = (!p.startsAt || ctx.now >= *p.startsAt) && (!p.endsAt || ctx.now < *p.endsAt) &&
                          (!p.nonPayersOnly || !payer);
            if (active) {
                // The first active period wins, which makes the configured sequence a priority.
                // With none active the key is left out and only the base price remains.
                offer["pricing_period"] = Tier(*ctx.config.FindTier(p.productId));
                break;
            }
        }
        offers.push_back(std::move(offer));
    }
    return {{"offers", std::move(offers)}};
}

json CurrencyShopProductIds(Context& ctx) {
    json ids = json::array();
    for (const PricingTier& t : ctx.config.tiers) ids.push_back(t.productId);
    return {{"product_ids", std::move(ids)}};
}

json ConsumePurchase(Context& ctx) {
    std::string receipt = Input::RequireText(ctx.body, "receipt", 8192);
    auto payload = SandboxTokens::Verify(ctx.config.sandboxStoreSecret, receipt);
    if (!payload) throw ApiError("Invalid receipt");
    auto transaction = Input::OptionalText(*payload, "transaction_id", 128);
    auto product = Input::OptionalText(*payload, "product_id", 256);
    // The transaction id is what stops a second redemption, so a receipt without one is refused.
    if (!transaction || transaction->empty() || !product) throw ApiError("Invalid receipt");
    const PricingTier* tier = ctx.config.FindTier(*product);
    if (!tier) throw ApiError("Unknown product");
    // One operand is widened before adding, so the sum is made in 64 bits.
    std::int64_t sc = static_cast<std::int64_t>(tier->sc) + tier->bonusSc;
    return WalletAnswer(ctx.Write([&] {
        // The lookup leaves out the user, so a receipt redeemed by one account is spent for all
        // others too.
        if (ctx.conn.Sql("SELECT 1 FROM purchases WHERE transaction_id = ?", *transaction).Next())
            throw ApiError("Receipt already redeemed");
        ctx.conn
            .Sql("INSERT INTO purchases(transaction_id, user_id, product_id, sc, redeemed_at) VALUES(?, ?, ?, ?, ?)",
                 *transaction, ctx.userId, *product, sc, ctx.now)
            .Run();
        // From now on CurrencyShopOffers skips the periods meant for non-payers.
        ctx.conn.Sql("UPDATE users SET payer = 1 WHERE id = ?", ctx.userId).Run();
        Credit(ctx.conn, ctx.userId, sc);
        return Balance(ctx.conn, ctx.userId);
    }));
}

json Trophies(Context& ctx) {
    json list = json::array();
    for (const TrophyConfig& t : ctx.config.trophies)
        list.push_back({{"order", t.order},
                        {"sc_reward", t.scReward},
                        {"identifier", t.identifier},
                        {"icon_url", Records::ImageUrl(ctx, "trophy", t.identifier)}});
    return {{"trophies", std::move(list)}};
}

json ClaimTrophyReward(Context& ctx) {
    std::string id = Input::RequireText(ctx.body, "trophy_id", 128);
    const TrophyConfig* trophy = ctx.config.FindTrophy(id);
    if (!trophy) throw ApiError("Unknown trophy");
    return WalletAnswer(ctx.Write([&] {
        // A trophy pays once per user; the row inserted below is what later claims run into.
        if (ctx.conn.Sql("SELECT 1 FROM trophy_claims WHERE user_id = ? AND identifier = ?", ctx.userId, id).Next())
            throw ApiError("Trophy reward already claimed");
        ctx.conn
            .Sql("INSERT INTO trophy_claims(user_id, identifier, sc, claimed_at) VALUES(?, ?, ?, ?)", ctx.userId, id,
                 trophy->scReward, ctx.now)
            .Run();
        Credit(ctx.conn, ctx.userId, trophy->scReward);
        return Balance(ctx.conn, ctx.userId);
    }));
}

}  // namespace TournamentServer::Economy
