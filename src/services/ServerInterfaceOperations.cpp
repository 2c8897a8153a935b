// The facade's tournament, score and economy operations.
#include <chrono>
#include <cstdint>

#include "engine/core/Log.h"
#include "services/DartsStore.h"
#include "services/FacadeState.h"
#include "services/GameEvents.h"
#include "services/ServerInterface.h"

namespace Darts {

using namespace Tandrel::Tournaments;

namespace {

// The balance change an answer brings, as the 32-bit difference the events carry.
int Change(std::int64_t before, std::int64_t after) { return static_cast<int>(static_cast<std::int32_t>(after - before)); }

// Both sides are cast because integer division would drop the fraction: a streak of 3 towards a
// goal of 5 gives 0.6, not 0.
ServerInterface::StreakProgress Progress(int goal, int bonus, int streak) {
    // A goal of 0 gives an infinite or undefined progress, which is passed on as it is.
    return {goal, bonus, static_cast<float>(streak) / static_cast<float>(goal)};
}

// Rounds down to whole days on both sides of 1970. Second 86399 is day 0 and 86400 is day 1; plain
// division would also put second -1 in day 0, but the shift by 86399 makes it day -1.
std::int64_t UtcDay(std::int64_t unixSeconds) { return unixSeconds >= 0 ? unixSeconds / 86400 : (unixSeconds - 86399) / 86400; }

}  // namespace

// An absent key gives nullopt, which the caller can tell from a parameter whose value is empty
// text.
std::optional<std::string> ServerInterface::GetTournamentParameter(const std::string& key) {
    auto it = Tournament.parameters.find(key);
    if (it == Tournament.parameters.end()) return std::nullopt;
    return it->second;
}

// The new balance is taken from the backend's answer, not worked out here from the entry fee. On
// failure neither the wallet nor the event log is touched, and the callback gets an empty
// response.
void ServerInterface::StartTournament(std::function<void(bool, StartMatchResponse)> callback) {
    API::StartMatch(Tournament, [callback](Result<StartMatchResponse> res) {
        if (!res.IsOk()) {
            Engine::Log::Error("START TOURNAMENT FAILED: " + res.ErrorText());
            return callback(false, StartMatchResponse{});
        }
        // Negative because the fee leaves the wallet: an entry fee of 50 is logged as -50.
        GameEvents::LogResourceEvent(-Tournament.entryFee, EVENT_ENTRY_FEE);
        Wallet().SetValueAndForceNotify(res.Value().wallet.sc);
        callback(true, res.Value());
    });
}

// The callback carries no result and runs after a failure too, so the caller can leave the match
// either way. Only a success logs the returned fee and updates the wallet.
void ServerInterface::AbortTournament(std::function<void()> callback) {
    API::AbortMatch([callback](Result<AbortMatchResponse> res) {
        if (res.IsOk()) {
            GameEvents::LogResourceEvent(Tournament.entryFee, EVENT_FEE_REIMBURSE);
            GameEvents::LogEvent("tournament_abort");
            Wallet().SetValueAndForceNotify(res.Value().wallet.sc);
        } else {
            Engine::Log::Error("CAN'T ABORT TOURNAMENT! " + res.ErrorText());
        }
        if (callback) callback();
    });
}

void ServerInterface::ApplyStreak(const MatchInfo& match, int goal, int bonus) {
    // A match without the player's own score cannot have completed a streak of theirs.
    auto mine = match.GetMyScore();
    // Equality, not "at least": with a goal of 3 the bonus is logged at streak 3, but not at 2 or
    // 4.
    if (!mine || mine->winStreak != goal) return;
    GameEvents::LogResourceEvent(bonus, EVENT_WINNING_STREAK);
    GameEvents::LogEvent("win_streak");
    WinningStreak().SetValueAndForceNotify(bonus);
}

// Submits the score, publishes the new wallet, XP and streak, works out a level-up and then
// refreshes the match list. The caller hears of a success only after that refresh has been
// answered.
void ServerInterface::ReportScore(int score, std::function<void(bool, MatchInfo, LevelUpEvent)> callback) {
    // Read before the request, because the answer overwrites XP and the old level would be lost.
    const int oldLevel = XP().Value().level;
    Engine::Ref<ServerInterface> self = &Self();
    API::SubmitScore(score, std::nullopt, [self, oldLevel, callback](Result<SubmitScoreResponse> result) {
        if (!result.IsOk()) {
            Engine::Log::Error("REPORT SCORE FAILED! " + result.ErrorText());
            return callback(false, MatchInfo{}, LevelUpEvent{});
        }
        const SubmitScoreResponse& res = result.Value();
        if (res.match.GetStatus() == MatchInfo::Status::Won) GameEvents::LogResourceEvent(res.match.prize, EVENT_MATCH_WON);
        Wallet().SetValueAndForceNotify(res.wallet.sc);
        XP().SetValueAndForceNotify(res.xp);
        WinningStreakProgress().SetValueAndForceNotify(Progress(res.winStreakBonusCount, res.winStreakBonusSc, res.winStreak));
        if (self) self->ApplyStreak(res.match, res.winStreakBonusCount, res.winStreakBonusSc);

        // Going from level 4 to 5 sets IsLevelUp. Level and reward are filled in without a
        // level-up as well, so the flag has to be checked first.
        LevelUpEvent levelUp{res.xp.level > oldLevel, res.xp.level, res.xp.scReward};
        if (levelUp.IsLevelUp) {
            GameEvents::LogEvent("level_reached_" + std::to_string(levelUp.Level));
            GameEvents::LogResourceEvent(levelUp.Reward, EVENT_LEVEL_UP);
        }
        // Copied, because res belongs to this answer and the inner callback may run after it is
        // gone.
        MatchInfo match = res.match;
        // The outcome of the refresh is ignored: the score is already accepted, so a failed
        // refresh still reports true.
        GetUpdates([callback, match, levelUp](auto, auto, auto) { callback(true, match, levelUp); });
    });
}

// Publishes the balances and ranks, then sorts the matches into finished and open ones. Finished
// matches are kept in completedMatches across calls, so they stay in the list until
// ClearMatchCache is called.
void ServerInterface::GetUpdates(UpdatesCallback callback) {
    Engine::Ref<ServerInterface> self = &Self();
    API::GetUpdates([self, callback](Result<GetUpdatesResponse> result) {
        if (!result.IsOk()) return callback(result.Error().value_or("Cannot get updates"), std::nullopt, std::nullopt);
        const GetUpdatesResponse& res = result.Value();
        Wallet().SetValueAndForceNotify(res.wallet.sc);
        XP().SetValueAndForceNotify(res.xp);
        WinningStreakProgress().SetValueAndForceNotify(Progress(res.winStreakBonusCount, res.winStreakBonusSc, res.winStreak));
        CurrentLeagueRank().SetValueAndForceNotify(res.currentLeagueRank.place);
        // Without the facade there is no cache to merge with, so the backend's list is passed on
        // as it came.
        if (!self) return callback(std::nullopt, res.matches, res.leagueResults);

        std::vector<MatchInfo> fresh;
        for (const MatchInfo& m : res.matches) {
            const auto status = m.GetStatus();
            if (status == MatchInfo::Status::Draw || status == MatchInfo::Status::Lost || status == MatchInfo::Status::Won)
                self->completedMatches.push_back(m);
            else
                fresh.push_back(m);
            self->ApplyStreak(m, res.winStreakBonusCount, res.winStreakBonusSc);
            if (status == MatchInfo::Status::Won) GameEvents::LogResourceEvent(m.prize, EVENT_MATCH_WON);
        }
        // Finished matches go in front, those kept from earlier calls first. With 2 in the cache,
        // an answer of 1 finished and 1 open match gives a list of 4, the open one last.
        fresh.insert(fresh.begin(), self->completedMatches.begin(), self->completedMatches.end());
        // Looks at the whole cache, so it stays true after an answer without finished matches
        // while older ones are still kept.
        Notification().SetValueAndForceNotify(!self->completedMatches.empty());
        callback(std::nullopt, std::move(fresh), res.leagueResults);
    });
}

// The cache and the flag are reset together, since the flag stands for a cache that is not empty.
void ServerInterface::ClearMatchCache() {
    Self().completedMatches.clear();
    Notification().SetValueAndForceNotify(false);
}

// Takes the level from XP, so the new XP must have been published before this is called.
void ServerInterface::LogLevelUp(int sc) {
    GameEvents::LogEvent("level_reached_" + std::to_string(XP().Value().level));
    GameEvents::LogResourceEvent(sc, EVENT_LEVEL_UP);
}

// Also refreshes the player's own league rank, which the answer carries beside the requested page.
// On failure the rank keeps its last value.
void ServerInterface::LoadRankings(int pageSize, int page, bool aroundUser,
                                   std::function<void(std::optional<std::string>, GetLeagueRankingsResponse)> callback) {
    API::GetLeagueRankings(pageSize, page, aroundUser, [callback](Result<GetLeagueRankingsResponse> res) {
        if (!res.IsOk()) return callback(res.Error().value_or("Cannot load the rankings"), GetLeagueRankingsResponse{});
        CurrentLeagueRank().SetValueAndForceNotify(res.Value().userRank.place);
        callback(std::nullopt, res.Value());
    });
}

// The wallet changes only once the backend has agreed, and before the callback. A refusal without
// a text is given one, because an empty error would read as success.
void ServerInterface::SpendSoftCurrency(int amount, ErrorCallback callback) {
    API::SpendSoftCurrency(amount, [callback](Result<SpendSoftCurrencyResponse> res) {
        if (!res.IsOk()) return callback(res.Error().value_or("Cannot spend"));
        Wallet().SetValueAndForceNotify(res.Value().wallet.sc);
        callback(std::nullopt);
    });
}

void ServerInterface::ClaimAdReward(ErrorCallback callback) {
    // Kept from before the request to work out the reward: a wallet going from 100 to 150 logs 50.
    const std::int64_t before = Wallet().Value();
    API::ClaimAdReward([before, callback](Result<ClaimAdRewardResponse> res) {
        if (!res.IsOk()) {
            // Only this exact refusal marks the day as used up; other errors leave the player free
            // to try again.
            if (res.Error() == AD_CAP_ERROR)
                Facade::Get().adCapDay = UtcDay(UnixNow());
            return callback(res.Error().value_or("Cannot claim the reward"));
        }
        GameEvents::LogResourceEvent(Change(before, res.Value().wallet.sc), EVENT_REWARDED_AD);
        Wallet().SetValueAndForceNotify(res.Value().wallet.sc);
        callback(std::nullopt);
    });
}

// Nothing has to reset the mark: a refusal on day 20000 no longer matches on day 20001. No
// recorded day means no refusal so far.
bool ServerInterface::AdCapReached(std::int64_t unixSeconds) {
    const auto& day = Facade::Get().adCapDay;
    return day && *day == UtcDay(unixSeconds);
}

// Has the backend credit the receipt and then settles the purchase with the store component. The
// texts are captured by value, since the caller's strings may be gone when the answer comes.
void ServerInterface::ConsumePurchase(const std::string& receipt, const std::string& productId,
                                      std::function<void(bool)> callback) {
    Engine::Log::Info("CONSUME PURCHASE " + productId);
    const std::int64_t before = Wallet().Value();
    Engine::Ref<ServerInterface> self = &Self();
    API::ConsumePurchase(receipt, [self, receipt, productId, before, callback](Result<ConsumePurchaseResponse> res) {
        if (!res.IsOk()) {
            Engine::Log::Error("ERROR CONSUME PURCHASE: " + res.ErrorText());
            // Credited before (the game stopped between the backend's answer and the
            // store's finish): finished now, or it would come back at every start.
            if (res.Error() == RECEIPT_REDEEMED_ERROR && self && self->store)
                self->store->FinishWithoutCredit(productId);
            // Still false after a receipt credited before, because this call added nothing to the
            // wallet.
            return callback(false);
        }
        Engine::Log::Info("CONSUMPTION OK");
        // Confirmed only after the backend's success, so a purchase is not closed at the store
        // before it has been credited.
        if (self && self->store) self->store->ConfirmPurchase(productId, receipt);
        GameEvents::LogResourceEvent(Change(before, res.Value().wallet.sc), EVENT_SHOP_OFFER);
        Wallet().SetValueAndForceNotify(res.Value().wallet.sc);
        callback(true);
    });
}

// Has no callback: a success shows through Wallet and a failure only in the log. The old balance
// is captured, so the logged difference is right even though the wallet is updated first.
void ServerInterface::ClaimTrophyReward(const std::string& id) {
    const std::int64_t before = Wallet().Value();
    API::ClaimTrophyReward(id, [before](Result<ClaimTrophyRewardResponse> res) {
        if (!res.IsOk()) return Engine::Log::Error("CAN'T CLAIM TROPHY REWARD: " + res.ErrorText());
        Wallet().SetValueAndForceNotify(res.Value().wallet.sc);
        GameEvents::LogResourceEvent(Change(before, res.Value().wallet.sc), EVENT_TROPHY);
    });
}

// A failure gives an empty list, so the caller needs no separate error path.
void ServerInterface::GetCurrencyShopProductIds(std::function<void(std::vector<std::string>)> callback) {
    API::GetCurrencyShopProductIds([callback](Result<GetCurrencyShopProductIdsResponse> res) {
        if (!res.IsOk()) {
            Engine::Log::Error("CAN'T GET CURRENCY SHOP PRODUCT IDS: " + res.ErrorText());
            return callback({});
        }
        callback(res.Value().productIds);
    });
}

}  // namespace Darts
