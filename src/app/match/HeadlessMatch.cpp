/*
 * Plays one match with the bot and no window, and emits its course as JSON texts. The scene is
 * built in a headless runtime, subscriptions on the controller turn its changes into events, and a
 * loop steps the frames until the score is reported or the simulated time runs out. The
 * subscriptions are made before the first step, so the changes of the intro pass through them too.
 */
#include "app/match/HeadlessMatch.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/platform/native/NativePlatform.h"
#include "game/PlayerBot.h"

namespace Darts {

namespace {

namespace fs = std::filesystem;

// A data folder of its own, so a demo match never touches the player's settings.
class TempDataDir {
public:
    TempDataDir() {
        // Process id, clock stamp and counter together keep folders apart, both between processes
        // and between matches started in the same clock tick.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = fs::temp_directory_path() /
                ("darts-match-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                 std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDataDir() {
        // With an error code the removal reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

}  // namespace

HeadlessMatchResult RunHeadlessMatch(const HeadlessMatchOptions& options,
                                     const std::function<void(const std::string&)>& emit) {
    // Written as a negated range test so that NaN, for which every comparison is false, is refused
    // as well.
    if (!(options.accuracy >= 0.0f && options.accuracy <= 1.0f))
        throw std::invalid_argument("accuracy must be between 0 and 1");
    if (!(options.frameTime > 0.0f)) throw std::invalid_argument("frame time must be positive");

    // Declared before the runtime's block, so the folder is removed after the runtime that uses it
    // is gone. It stays empty when the caller names a data folder.
    std::optional<TempDataDir> temp;
    Engine::RuntimeOptions ro;
    ro.platform = std::make_shared<Engine::Native::NativePlatform>();
    if (options.dataDir.empty()) {
        temp.emplace();
        ro.dataDir = temp->Path();
    } else {
        ro.dataDir = options.dataDir;
    }
    HeadlessMatchResult result;
    {
        Engine::HeadlessRuntime runtime(ro);
        PendingMatchServices services;
        services.quiet = true;
        MatchScene scene = BuildMatchScene(runtime, services.Ports());
        GameController& gc = *scene.controller;
        services.Attach(gc);

        // Set before BeginMatch, so the match draws its rules from the caller's seed.
        gc.SetRuleGenerator(Tandrel::Tournaments::RandomGenerator(options.seed));

        auto& botObject = runtime.GetScene().CreateObject("PlayerBot");
        auto& bot = botObject.AddComponent<PlayerBotDriver>();
        bot.controller = &gc;
        // The bot gets the same frame time as the steps below; the two have to agree.
        bot.frameTime = options.frameTime;
        bot.accuracy = options.accuracy;
        // Folds the upper half of the seed into the lower, so seeds that differ only above bit 31
        // still give different bots: 0x100000002 becomes 2 ^ 1 = 3, while a seed below 2^32 stays
        // as it is.
        bot.seed = static_cast<std::uint32_t>(options.seed ^ (options.seed >> 32));

        using Json = nlohmann::ordered_json;
        auto line = [&emit](const Json& j) { emit(j.dump()); };
        Engine::Rx::CompositeSubscription subs;
        subs.Add(gc.Rule.Changes().Subscribe([&](const RuleInfo& r) {
            if (r.target == BoardTarget::NONE) return;  // the end clears the rule
            line(Json{{"event", "rule"}, {"shot", gc.Shot.Value()}, {"step", r.step},
                      {"target", std::string(ToString(r.target))}, {"number", r.number}});
        }));
        subs.Add(gc.RuleFulfilled.Changes().Subscribe([&](bool) {
            // Takes the newest result, so the controller must have stored the hit before it
            // signals this change.
            const BoardHitInfo& h = gc.Results().back();
            line(Json{{"event", "hit"}, {"shot", gc.Shot.Value()}, {"throw", gc.Throw.Value()},
                      {"number", h.number}, {"target", std::string(ToString(h.target))}, {"score", h.score},
                      {"bonus", h.bonus}});
        }));
        subs.Add(gc.Shot.Changes().Subscribe([&](int shot) {
            // The round counter moves on as a round closes; -1 and 0 are the intro.
            if (shot < 1) return;
            // The new value is the round that begins, so the one just closed is one lower: a
            // change to 3 reports round 2.
            line(Json{{"event", "round"}, {"shot", shot - 1}, {"perfect", gc.IsFulfilled(shot - 1)},
                      {"total", gc.TotalScore.Value()}});
        }));
        bool reported = false;
        subs.Add(gc.GameOver.Changes().Subscribe([&](GameController::GameOverType type) {
            if (type == GameController::GameOverType::NONE) return;
            result.gameOver = type;
            result.total = gc.TotalScore.Value();
            line(Json{{"event", "end"}, {"total", gc.TotalScore.Value()}, {"gameOver", std::string(ToString(type))}});
        }));
        // The loop ends on this signal and not on the game over, so frames keep running between
        // the end of the game and the report of its score.
        subs.Add(gc.ScoreReported.Subscribe([&](bool) { reported = true; }));

        runtime.Step(options.frameTime);  // the scene wakes, the controller shows the title
        gc.BeginMatch();
        // Counts simulated seconds, not real ones: with 10 seconds and a frame time of 0.5 it
        // makes at most 20 steps. The waking step above is not counted in the frames.
        for (float t = 0; t < options.maxSeconds && !reported; t += options.frameTime) {
            if (options.frameSeconds) {
                // Measures the real time of the step alone, one entry per counted frame.
                const auto before = std::chrono::steady_clock::now();
                runtime.Step(options.frameTime);
                options.frameSeconds->push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
            } else {
                runtime.Step(options.frameTime);
            }
            ++result.frames;
        }
        // False means the time ran out first; the total and the game over type are then set only
        // if the game had already ended.
        result.finished = reported;
        // The handlers refer to locals of this block, and the reported flag would be destroyed
        // before the subscriptions, so they are ended here by hand.
        subs.Dispose();
    }
    return result;
}

}  // namespace Darts
