/*
 * Runs a whole match without a window and records what it asks of the outside world.
 * RecordingPorts stands behind the match's ports, notes the calls it gets and answers through
 * fields that a test sets beforehand. MatchFixture builds the scene on a runtime with its own data
 * directory, logs state changes with their times and advances in fixed frames of 1/60 s. A test
 * calls Begin first, waits with RunUntil or UntilAimReady, and then throws with ThrowAt, whose
 * touches go through the camera and the runtime's input. The fixture and the ports share the match
 * clock, which the fakes start and stop.
 */
#pragma once
// A match scene on the headless runtime with recording fakes behind every
// port, and helpers that play darts through real touches.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/match/MatchScene.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/platform/native/NativePlatform.h"
#include "game/GameController.h"
#include "game/MatchClock.h"
#include "game/PlayerBot.h"
#include "game/Settings.h"

namespace DartsTest {

using Darts::BoardTarget;
using State = Darts::GameController::State;
using GameOverType = Darts::GameController::GameOverType;

// Every port, recording what it was asked. Continuations run at once unless held.
struct RecordingPorts : Darts::IMatchUI,
                        Darts::IMatchAudio,
                        Darts::IScoreUpdates,
                        Darts::IMatchAchievements,
                        Darts::IMatchAnalytics,
                        Darts::IMatchAds,
                        Darts::IUndoPurchase,
                        Darts::IMatchReport {
    // The same object serves as all eight ports, and the match gets plain pointers to it. It
    // therefore has to stay at its address and outlive the scene, which the member order in
    // MatchFixture provides.
    Darts::MatchPorts Ports() { return {this, this, this, this, this, this, this, this}; }

    struct DartScore {
        glm::vec3 pos;
        Darts::BoardHitInfo hit;
        int bonus;
    };
    std::vector<DartScore> dartScores;
    std::vector<std::pair<bool, glm::vec3>> fingerHelp;
    bool presentationRunning = false;
    int tutorialChecks = 0, roundBonuses = 0, timerStops = 0, modalHides = 0, tooSlowHints = 0;
    std::vector<bool> undoTooltip;
    Engine::Rx::Property<bool> hudActive{true};
    std::vector<std::string> sounds, music, events;
    std::vector<std::pair<Darts::ProgressionStatus, std::string>> progressions;
    std::vector<int> scoreUpdates, perfectRounds, reportedScores;
    std::vector<Darts::AchievementGroup> groups;
    int banners = 0;
    std::int64_t wallet = 0;
    std::vector<int> spends;
    // When set, a spend that is not held passes this text to its callback and leaves the wallet as
    // it was.
    std::optional<std::string> spendError;
    // Checked before spendError, so a held spend ends in success when the test runs it, even if an
    // error is set as well.
    bool holdSpend = false;
    std::function<void()> heldSpend;
    int shopsOpened = 0;
    std::vector<std::string> errors;
    std::vector<std::pair<int, std::string>> resources;
    bool reportOk = true;
    // Null until MatchFixture has built the clock; the fakes test for that, so calls arriving
    // earlier are still counted.
    Darts::MatchClock* clock = nullptr;

    void ShowDartScore(const glm::vec3& pos, const Darts::BoardHitInfo& h, int bonus) override {
        dartScores.push_back({pos, h, bonus});
    }
    void ShowFingerHelp(bool on, const glm::vec3& pos) override { fingerHelp.emplace_back(on, pos); }
    bool IsPresentationRunning() const override { return presentationRunning; }
    // Held continuations wait until the test calls them.
    bool holdPresentations = false;
    // One slot shared by CheckTutorial and ShowRoundBonus: a second held call replaces the first,
    // so a test should run the continuation before the next one arrives.
    std::function<void()> heldPresentation;
    // The continuation runs before the clock starts, so whatever state the match enters in it is
    // already in place when time begins to count. A held call returns early: running
    // heldPresentation later runs the continuation alone and does not start the clock.
    void CheckTutorial(std::function<void()> cb) override {
        ++tutorialChecks;
        if (holdPresentations) {
            heldPresentation = cb;
            return;
        }
        cb();
        if (clock) clock->StartClock();
    }
    void ShowRoundBonus(std::function<void()> cb) override {
        ++roundBonuses;
        if (holdPresentations) {
            heldPresentation = cb;
            return;
        }
        cb();
    }
    void StopTimer() override {
        ++timerStops;
        if (clock) clock->StopClock();
    }
    void HideAllModals() override { ++modalHides; }
    void ShowTooSlowHint() override { ++tooSlowHints; }
    void SetUndoTooltipVisible(bool v) override { undoTooltip.push_back(v); }
    Engine::Rx::Observable<bool> Active() const override { return hudActive.AsObservable(); }
    int PlaySoundEffect(const std::string& clip, float, float, float, float, bool) override {
        sounds.push_back(clip);
        return 0;
    }
    void PlayMusic(const std::string& clip, bool, bool) override { music.push_back(clip); }
    void UpdateScore(int score, const std::optional<GameDataList>& data) override {
        // An expectation inside the fake applies to every test that reaches this call, without the
        // test having to ask for it.
        EXPECT_FALSE(data.has_value()) << "the match sends no game data";
        scoreUpdates.push_back(score);
    }
    void IncrementGroup(Darts::AchievementGroup g) override { groups.push_back(g); }
    void ReportPerfectRound(int n) override { perfectRounds.push_back(n); }
    void LogEvent(const std::string& name) override { events.push_back(name); }
    // Both overloads write to the same list and the number is dropped, so HasEvent finds an event
    // by name whichever way it was logged.
    void LogEvent(const std::string& name, float) override { events.push_back(name); }
    void Progression(Darts::ProgressionStatus s, const std::string& name) override { progressions.emplace_back(s, name); }
    void ShowBanner() override { ++banners; }
    std::int64_t WalletBalance() const override { return wallet; }
    // The amount is recorded before the outcome is decided, so spends also lists failed and held
    // attempts. The balance is not checked here: with 100 in the wallet, spending 30 leaves 70,
    // and spending 130 would leave -30. The wallet changes before the callback, which can
    // therefore read the new balance.
    void SpendSoftCurrency(int amount, std::function<void(std::optional<std::string>)> cb) override {
        spends.push_back(amount);
        if (holdSpend) {
            // The callback and amount are captured by value because this function has returned by
            // the time the test runs the closure; until then the wallet is unchanged.
            heldSpend = [cb, this, amount] {
                wallet -= amount;
                cb(std::nullopt);
            };
            return;
        }
        if (spendError) return cb(spendError);
        wallet -= amount;
        cb(std::nullopt);
    }
    // closed runs before this returns, so the caller is re-entered while still inside its own
    // call; the error message below behaves the same way.
    void OpenShop(std::function<void()> closed) override {
        ++shopsOpened;
        closed();
    }
    void ShowErrorMessage(const std::string& text, std::function<void()> closed) override {
        errors.push_back(text);
        closed();
    }
    void LogResourceEvent(int delta, const std::string& type) override { resources.emplace_back(delta, type); }
    void ReportScore(int score, std::function<void(bool)> cb) override {
        reportedScores.push_back(score);
        cb(reportOk);
    }
    int Count(const std::vector<Darts::AchievementGroup>& v, Darts::AchievementGroup g) const {
        return static_cast<int>(std::count(v.begin(), v.end(), g));
    }
    bool HasEvent(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// The process id separates test programs running side by side, and the counter separates fixtures
// within one program: process 4711 gets names ending in 4711-0, then 4711-1. Since ids are reused,
// a directory left by an earlier run is emptied first.
inline Engine::RuntimeOptions FreshDevice() {
    static std::atomic<int> n{0};
    Engine::RuntimeOptions o;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("darts-game-test-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    o.dataDir = dir.string();
    o.platform = std::make_shared<Engine::Native::NativePlatform>();
    return o;
}

class MatchFixture : public ::testing::Test {
protected:
    // The stroke planner and the runtime must use the same frame length, or a planned stroke would
    // be replayed at another speed than it was planned for.
    static constexpr float DT = 1.0f / 60.0f;

    MatchFixture() : rt(FreshDevice()) {
        Engine::Log::SetConsole(false);
        scene = Darts::BuildMatchScene(rt, ports.Ports());
        gc = scene.controller;
        board = scene.board;
        // The clock needs the controller and so comes after the scene. From the assignment to
        // ports.clock on, the fakes can start and stop it.
        auto& clockObject = rt.GetScene().CreateObject("MatchClock");
        clock = &clockObject.AddComponent<Darts::MatchClock>();
        clock->SetController(*gc);
        ports.clock = clock;
        // Subscribed before the first step, so changes made while the scene wakes are logged too.
        stateLog = gc->CurrentState.Changes().Subscribe(
            [this](State s) { transitions.emplace_back(s, rt.GetClock().time); });
        rt.Step(DT);  // the scene wakes: stage laid out, controller in TITLE
    }
    // The body of a destructor runs before the members are destroyed, so the runtime can still be
    // asked for its path.
    ~MatchFixture() override { std::filesystem::remove_all(rt.App().PersistentDataPath()); }

    // The generator goes in before the match begins, so the rules follow from the seed from the
    // first one on; with the default seed a test meets the same sequence on each run.
    void Begin(std::int64_t seed = 12345) {
        gc->SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(seed));
        gc->BeginMatch();
    }
    bool RunUntil(const std::function<bool()>& done, float maxSeconds = 30.0f) {
        return rt.RunUntil(done, maxSeconds, DT);
    }
    // In AIM with a dart that has finished rising in.
    bool UntilAimReady(float maxSeconds = 30.0f) {
        return RunUntil(
            [this] {
                // The null check comes before MainScale, as AIM can be the current state while no
                // dart is there.
                return gc->CurrentState.Value() == State::AIM && gc->CurrentDart() &&
                       gc->CurrentDart()->MainScale() >= 1.0f;
            },
            maxSeconds);
    }
    glm::vec2 Screen(const glm::vec3& world) const { return glm::vec2(scene.camera->WorldToScreenPoint(world)); }
    // Feeds a planned stroke frame by frame.
    void Perform(const std::vector<Darts::TouchStep>& steps) {
        for (const auto& s : steps) {
            // Kind::None sends no touch but still takes a frame, which keeps pauses in the plan at
            // their planned length.
            switch (s.kind) {
                case Darts::TouchStep::Kind::Down: rt.TouchDown(Screen(s.world)); break;
                case Darts::TouchStep::Kind::Move: rt.TouchMove(Screen(s.world)); break;
                case Darts::TouchStep::Kind::Up: rt.TouchUp(Screen(s.world)); break;
                case Darts::TouchStep::Kind::None: break;
            }
            rt.Step(DT);
        }
    }
    // Throws the waiting dart so it lands on `target` (world x-y) and waits for its evaluation.
    Darts::ThrowPlan ThrowAt(glm::vec2 target, float side = 0.0f) {
        EXPECT_TRUE(UntilAimReady());
        Darts::Dart* dart = gc->CurrentDart();
        const auto plan = Darts::PlayerBot::PlanThrow(dart->transform().Position(), target,
                                                      Darts::ThrowArea::Of(*gc, *dart), side, DT);
        const std::size_t before = gc->Results().size();
        Perform(plan.steps);
        EXPECT_TRUE(RunUntil([&] { return gc->Results().size() > before; }, 5.0f));
        return plan;
    }
    glm::vec2 Field(BoardTarget target, int number) const {
        return Darts::PlayerBot::RuleTarget(*board, Darts::RuleInfo{target, number, 0});
    }
    glm::vec2 RuleField() const { return Darts::PlayerBot::RuleTarget(*board, gc->Rule.Value()); }
    glm::vec2 BoardCentre() const { return glm::vec2(board->transform().Position()); }
    // Seconds between entering `from` (its n-th time) and the next state.
    double TimeIn(State s, int nth = 0) const {
        int seen = 0;
        // The last state has no successor and cannot be measured, so the loop stops one short;
        // writing i + 1 < size() also keeps an empty log from wrapping around. nth counts from 0:
        // with AIM logged at 1.0 and THROW at 3.5, TimeIn(AIM) gives 2.5. Without a match the
        // result is -1.
        for (std::size_t i = 0; i + 1 < transitions.size(); ++i)
            if (transitions[i].first == s && seen++ == nth) return transitions[i + 1].second - transitions[i].second;
        return -1;
    }

    // The order of these members matters. They are destroyed from the bottom up: the subscription
    // goes before the vector its callback writes to, and the ports go after the runtime and scene
    // that hold pointers to them.
    RecordingPorts ports;
    Engine::HeadlessRuntime rt;
    Darts::MatchScene scene;
    Darts::GameController* gc = nullptr;
    Darts::Board* board = nullptr;
    Darts::MatchClock* clock = nullptr;
    std::vector<std::pair<State, double>> transitions;
    Engine::Rx::Subscription stateLog;
};

}  // namespace DartsTest
