// The facade's score and update operations against a scripted backend: what reaches the
// observable state and the analytics for each answer.
#include "backend/BackendFixture.h"
#include "game/Settings.h"
#include "platform/SandboxPurchasing.h"
#include "platform/ScriptedPresenters.h"
#include "services/DartsStore.h"
#include "services/GameEvents.h"
#include "services/ServerInterface.h"

namespace {

using Darts::ServerInterface;
using Testing::Reply;
using namespace Tandrel::Tournaments;

// Runs ServerInterface operations against canned JSON replies, registered per path, and checks the
// callbacks, the observable values and the analytics events. Match, Tail and Updates assemble the
// replies; ReportScore and GetUpdates run frames until the callback has come and return its
// content. A reply must be registered before the operation that fetches it, and a successful
// report is followed by an update, so such tests prepare "/updates" as well. RecordingAnalytics
// receives the game events between SetUp and TearDown.
struct RecordingAnalytics : Darts::IAnalytics {
    std::vector<std::string> resources;  // "type:amount" of every resource event
    std::vector<std::string> designs;
    void DesignEvent(const std::string& name, std::optional<float>) override { designs.push_back(name); }
    void ProgressionEvent(Darts::Progression, const std::string&) override {}
    // A sink gets a minus sign: 20 spent for "undo" would read "undo:-20", while a won prize of 90
    // reads "match_won:90". The cast drops any fraction.
    void ResourceEvent(Darts::ResourceFlow flow, const std::string&, float amount, const std::string& type,
                       const std::string&) override {
        resources.push_back(type + ":" + (flow == Darts::ResourceFlow::Sink ? "-" : "") +
                            std::to_string(static_cast<int>(amount)));
    }
    void BusinessEvent(const std::string&, int, const std::string&, const std::string&, const std::string&) override {}
};

class FacadeOperations : public Testing::BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        Darts::GameEvents::SetSinks(&analytics, nullptr);
        Engine::Instance<ServerInterface>();
        // Must agree with the first player in Match, whose id is written out as 7; the match
        // status is judged from this player's side.
        API::myUserId = ME;
        // Starts at level 4 so that a reply with level 5 is a rise. The reward of 40 differs from
        // the 60 in the replies, which shows which of the two was used.
        ServerInterface::XP().Set(XP(Json{{"level", 4}, {"progress", 0.5}, {"sc_reward", 40}, {"xp_to_next_level", 9}}));
    }
    // The sink points to a member of this fixture, so it is removed before that member is
    // destroyed.
    void TearDown() override {
        Darts::GameEvents::SetSinks(nullptr, nullptr);
        BackendTest::TearDown();
    }

    static constexpr int ME = 7;
    static std::string Match(int id, const std::string& status, int mine, int theirs, int myStreak) {
        return R"({"id": )" + std::to_string(id) + R"(, "status": ")" + status + R"(", "prize": 90, "player_scores": [
            {"player": {"id": 7}, "score": )" + std::to_string(mine) + R"(, "sc_won": 0, "xp_won": 0,
             "league_points_won": 0, "win_streak": )" + std::to_string(myStreak) + R"(, "level": 5},
            {"player": {"id": 8}, "score": )" + std::to_string(theirs) + R"(, "sc_won": 0, "xp_won": 0,
             "league_points_won": 0, "win_streak": 0, "level": 3}]})";
    }
    // Returns the fields shared by both kinds of reply without enclosing braces; the caller puts
    // its own fields in front and closes the object.
    static std::string Tail(int level, int streak, int goal) {
        return R"("wallet": {"sc": 500}, "xp": {"level": )" + std::to_string(level) +
               R"(, "progress": 0.1, "sc_reward": 60, "xp_to_next_level": 50}, "win_streak": )" +
               std::to_string(streak) + R"(, "win_streak_bonus_sc": 150, "win_streak_bonus_count": )" +
               std::to_string(goal);
    }
    // Every update reports level 5, a streak of 0 and a goal of 3, whatever the streak inside its
    // matches.
    void Updates(const std::string& matches) {
        server.On("/updates", Reply{200, R"({"matches": [)" + matches + R"(], "league_placements": [], )" +
                                             Tail(5, 0, 3) + "}"});
    }

    struct Report {
        bool ok = false;
        MatchInfo match;
        ServerInterface::LevelUpEvent levelUp;
    };
    Report ReportScore(int score) {
        std::optional<Report> r;
        ServerInterface::ReportScore(score, [&](bool ok, MatchInfo m, ServerInterface::LevelUpEvent e) {
            r = Report{ok, std::move(m), e};
        });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return r.has_value(); }));
        // Without an answer the caller gets a default Report, whose ok is false, and not an access
        // to an empty optional.
        return r.value_or(Report{});
    }
    std::vector<int> GetUpdates() {
        std::optional<std::vector<int>> ids;
        ServerInterface::GetUpdates([&](auto error, auto matches, auto) {
            EXPECT_EQ(error, std::nullopt);
            // Marks the answer as received even when it holds no matches; otherwise an empty
            // update would look like none at all.
            ids.emplace();
            for (const auto& m : matches.value_or(std::vector<MatchInfo>{})) ids->push_back(m.id);
        });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return ids.has_value(); }));
        return ids.value_or(std::vector<int>{});
    }

    RecordingAnalytics analytics;
};

// The reply raises level 4 to 5 with a reward of 60, and the streak of 3 meets the goal of 3,
// which pays 150. The match adds its prize of 90.
TEST_F(FacadeOperations, AWonReportReachingTheStreakGoalPaysTheBonusAndRaisesTheLevel) {
    server.On("/submit_score", Reply{200, R"({"match": )" + Match(31, "complete", 50, 40, 3) + ", " + Tail(5, 3, 3) + "}"});
    Updates(Match(31, "complete", 50, 40, 3));
    std::vector<int> bonuses;
    auto sub = ServerInterface::WinningStreak().Changes().Subscribe([&](int b) { bonuses.push_back(b); });
    const Report r = ReportScore(50);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.match.GetStatus(), MatchInfo::Status::Won);
    EXPECT_EQ(r.levelUp, (ServerInterface::LevelUpEvent{true, 5, 60}));
    EXPECT_EQ(ServerInterface::Wallet().Value(), 500);
    // The report and the update that follows both see the won match and the streak.
    EXPECT_EQ(bonuses, (std::vector<int>{150, 150}));
    // The level-up appears once although both replies carry level 5, because the report has
    // already raised the level when the update arrives. The streak bonus and the prize appear
    // twice, and their order differs between the two.
    EXPECT_EQ(analytics.resources, (std::vector<std::string>{"match_won:90", "winning_streak:150", "level_up:60",
                                                             "winning_streak:150", "match_won:90"}));
    EXPECT_EQ(std::count(analytics.designs.begin(), analytics.designs.end(), "level_reached_5"), 1);

    // Same level again, one short of the goal: no level-up, no bonus.
    server.On("/submit_score", Reply{200, R"({"match": )" + Match(32, "complete", 40, 50, 2) + ", " + Tail(5, 2, 3) + "}"});
    Updates("");
    bonuses.clear();
    const Report again = ReportScore(40);
    // The event still carries the current level and reward; the flag alone tells that nothing was
    // gained.
    EXPECT_EQ(again.levelUp, (ServerInterface::LevelUpEvent{false, 5, 60}));
    EXPECT_EQ(again.match.GetStatus(), MatchInfo::Status::Lost);
    EXPECT_TRUE(bonuses.empty());
}

// The first update delivers match 1 finished and match 2 open. Match 1 is kept and returned again
// in front of 3 and 4, while the open match 2 is gone as soon as an update no longer lists it. A
// draw and an expired match count as finished too.
TEST_F(FacadeOperations, FinishedMatchesWaitInTheCacheUntilTheHomeScreenHasShownThem) {
    Updates(Match(1, "complete", 50, 40, 1) + "," + Match(2, "open", 10, 0, 1));
    EXPECT_EQ(GetUpdates(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(ServerInterface::Notification().Value());
    Updates(Match(3, "complete", 40, 40, 1) + "," + Match(4, "expired", 0, 0, 0));
    EXPECT_EQ(GetUpdates(), (std::vector<int>{1, 3, 4})) << "older finished first, then this update's others";
    ServerInterface::ClearMatchCache();
    EXPECT_FALSE(ServerInterface::Notification().Value());
    Updates(Match(5, "open", 10, 0, 1));
    EXPECT_EQ(GetUpdates(), (std::vector<int>{5}));
    // An open match alone raises no notification.
    EXPECT_FALSE(ServerInterface::Notification().Value());
}

TEST_F(FacadeOperations, AFailedReportChangesNothingAndSaysSo) {
    // The HTTP status is 200, so the failure has to be recognised from the "error" field in the
    // body.
    server.On("/submit_score", Reply{200, R"({"error": "Unknown match"})"});
    int notified = 0;
    auto sub = ServerInterface::Wallet().Changes().Subscribe([&](std::int64_t) { ++notified; });
    const Report r = ReportScore(10);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.match, MatchInfo{});
    EXPECT_EQ(notified, 0);
    EXPECT_TRUE(analytics.resources.empty());
}

TEST_F(FacadeOperations, APayerHasNoAdsUntilTheStoreFindsNoAdRemovalReceipt) {
    auto login = [&](bool payer) {
        server.On("/register_anonymous", Reply{200, R"({"personal_token": "pt"})"});
        std::string answer = Testing::LoginAnswer(ME, "tok");
        // The 14 replaced characters are exactly the length of the payer field with its value
        // false. Should the login answer be spelled differently, find returns npos and replace
        // throws, so the change cannot silently fail to happen.
        answer.replace(answer.find(R"("payer": false)"), 14, payer ? R"("payer": true)" : R"("payer": false)");
        server.On("/login_anonymous", Reply{200, answer});
        std::optional<std::optional<std::string>> done;
        ServerInterface::Authenticate([&](std::optional<std::string> e) { done = e; });
        EXPECT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return done.has_value(); }));
        // A missing answer becomes the text "no answer", which differs from nullopt and fails the
        // check just as a real error does.
        EXPECT_EQ(done.value_or("no answer"), std::nullopt);
    };
    // The setting is static, so it is put into a known state before the first login.
    Darts::Settings::SetAdsRemoved(false);
    login(true);
    EXPECT_TRUE(Darts::Settings::AdsRemoved());
    login(false);
    EXPECT_TRUE(Darts::Settings::AdsRemoved()) << "a later non-paying login keeps them off";

    // The store knows better: without the ad removal's receipt the ads come back.
    server.On("/currency_shop_product_ids", Reply{200, R"({"product_ids": ["com.tandrel.darts.sc_pack_s"]})"});
    Darts::ScriptedPurchaseConfirmer confirmer;
    Darts::SandboxPurchasing purchasing(confirmer, "secret", [] { return std::int64_t{1'700'000'000}; });
    auto& store = runtime->GetScene().CreateObject("DartsStore").AddComponent<Darts::DartsStore>();
    // The purchasing service has to be set before Init, which uses it to find the receipts.
    store.purchasing = &purchasing;
    store.Init();
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return store.IsInitialized.Value(); }));
    EXPECT_FALSE(Darts::Settings::AdsRemoved());
    // The ad removal can be bought as long as its receipt is missing; after the purchase below the
    // answer turns to false.
    EXPECT_TRUE(store.CanPurchase());

    // Buying the ad removal turns them off at once and needs no backend.
    std::optional<std::optional<std::string>> receipt;
    store.PurchaseAdFree([&](auto error, auto r) {
        EXPECT_EQ(error, std::nullopt);
        receipt = r;
    });
    // The outer optional is filled as soon as the callback runs, whether or not a receipt came
    // with it.
    ASSERT_TRUE(Testing::RunFramesUntil(*runtime, [&] { return receipt.has_value(); }));
    EXPECT_TRUE(Darts::Settings::AdsRemoved());
    EXPECT_FALSE(store.CanPurchase());
    EXPECT_TRUE(purchasing.PendingProductIds().empty()) << "finished without the backend";
}

}  // namespace
