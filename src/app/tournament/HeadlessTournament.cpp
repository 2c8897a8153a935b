/*
 * Plays tournament matches with the bot, from sign-in to the opponents' results, and tells the run
 * as JSON lines. Services answer through callbacks that fill an optional, and Pump runs frames
 * until it is filled or time runs out, which turns the asynchronous flow into straight code.
 * MatchSession enters and reports the matches, the bot throws, and the server is then polled for
 * results still open. Several services are reached through global pointers to locals of
 * RunHeadlessTournament, so they are set before sign-in and withdrawn before those locals end.
 */
#include "app/tournament/HeadlessTournament.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/match/MatchScene.h"
#include "app/match/PendingMatchServices.h"
#include "app/tournament/HeadlessScreens.h"
#include "engine/core/HeadlessRuntime.h"
#include "engine/platform/native/NativePlatform.h"
#include "engine/net/WebClient.h"
#include "game/PlayerBot.h"
#include "game/Settings.h"
#include "platform/JsonLinesEventLog.h"
#include "platform/SandboxAds.h"
#include "platform/SandboxGameServices.h"
#include "platform/ScriptedPresenters.h"
#include "services/AdController.h"
#include "services/BackendLocator.h"
#include "services/GameEvents.h"
#include "services/MatchSession.h"
#include "services/SandboxSecrets.h"
#include "services/ServerInterface.h"

namespace Darts {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using namespace Tandrel::Tournaments;
using Clock = std::chrono::steady_clock;

// Owns a folder for one run: created by the constructor, removed with its contents by the
// destructor.
class TempDataDir {
public:
    TempDataDir() {
        // The process id tells processes apart, and the counter tells folders apart that one
        // process makes within the same clock tick.
        static std::atomic<int> counter{0};
        path_ = fs::temp_directory_path() / ("darts-tournament-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(Clock::now().time_since_epoch().count()) + "-" +
                                             std::to_string(counter++));
        fs::create_directories(path_);
    }
    ~TempDataDir() {
        // With an error code remove_all does not throw on a file system error; an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string Path() const { return path_.string(); }

private:
    fs::path path_;
};

// Runs frames until `done` holds or `realSeconds` of wall time pass. `idle`: the frames
// only wait for the network, so they leave the processor alone in between.
template <class P>
bool Pump(Engine::HeadlessRuntime& runtime, P done, double realSeconds, bool idle) {
    const auto deadline = Clock::now() + std::chrono::duration<double>(realSeconds);
    // The condition is tested before the deadline: one that already holds costs no frame, and one
    // met by the last frame counts even if time has run out meanwhile.
    while (!done()) {
        if (Clock::now() > deadline) return false;
        runtime.Step();
        if (idle) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A missing score becomes JSON null, so a match can be printed before the opponent has played.
Json ScoreJson(const std::optional<PlayerScore>& s) {
    if (!s) return nullptr;
    return Json{{"player", s->player.name.value_or("")}, {"score", s->score}, {"scWon", s->scWon},
                {"xpWon", s->xpWon}, {"winStreak", s->winStreak}};
}

}  // namespace

// Returns 0 when the matches were reported and have a result, and 1 after an error line, a failed
// report or a result still pending. With `matches` at 0 the loop is skipped, and the run still
// signs in, lists the tournaments and prints "done".
int RunHeadlessTournament(const HeadlessTournamentOptions& o, const std::function<void(const std::string&)>& emit) {
    auto line = [&emit](const Json& j) { emit(j.dump()); };
    auto fail = [&](const std::string& what) {
        line(Json{{"event", "error"}, {"error", what}});
        return 1;
    };
    // Declared outside the inner block so that the folder outlives the runtime, the event log and
    // the built-in server, which keep their files in it.
    std::optional<TempDataDir> temp;
    Engine::RuntimeOptions ro;
    // The temporary folder is created here, and just when no folder was given.
    ro.dataDir = o.dataDir.empty() ? temp.emplace().Path() : o.dataDir;
    ro.platform = std::make_shared<Engine::Native::NativePlatform>();  // a real network and store

    int exitCode = 0;
    {
        // First local of the block and so the last to be destroyed, after the session, screens and
        // services that work on its scene.
        Engine::HeadlessRuntime runtime(ro);
        const BackendChoice choice = ChooseBackend(o.backendUrl, o.caFile);
        // Set ahead of sign-in, so that requests from then on can use the extra certificates.
        if (!choice.caFile.empty()) runtime.Web().SetExtraCaFile(choice.caFile);
        std::unique_ptr<IBackendLocator> backend;
        if (choice.url) {
            backend = std::make_unique<FixedBackend>(*choice.url);
        } else {
            // Without a URL the server runs inside this process and keeps its data below the run's
            // own folder, so a temporary run starts with an empty server.
            backend = std::make_unique<EmbeddedBackend>((fs::path(ro.dataDir) / "server").string());
        }

        ScriptedAccountChooser chooser;
        // The id is derived from the account name, so the same name gives the same identity on a
        // later run. Without a name the chooser keeps its default answer.
        if (!o.googleAccount.empty()) chooser.answer = SandboxAccount{"headless-" + o.googleAccount, o.googleAccount};
        SandboxGameServices gameServices(chooser, nullptr, SandboxSecrets::Google(), ServerInterface::UnixNow);
        JsonLinesEventLog events((fs::path(ro.dataDir) / "state" / "events.jsonl").string(), ServerInterface::UnixNow);
        GameEvents::SetSinks(&events, &events);
        ScriptedAdPresenter adPresenter;
        SandboxAds ads(adPresenter);
        AdController::sdk = &ads;
        // Backend and game services are in place before the ServerInterface instance is asked for
        // below.
        ServerInterface::SetBackend(backend.get());
        ServerInterface::SetGameServices(&gameServices);
        Engine::Instance<ServerInterface>();
        Engine::Rx::Subscription settingsServices = Settings::SetServices(nullptr, Engine::Instance<AdController>());

        PendingMatchServices services;
        services.quiet = true;
        HeadlessScreens screens;
        MatchScene scene = BuildMatchScene(runtime, services.Ports());
        GameController& gc = *scene.controller;
        services.Attach(gc);
        MatchSession session(gc, screens);
        MatchPorts ports = services.Ports();
        ports.report = &session;
        ports.scores = &session;
        scene.portsBinding = gc.SetPorts(ports);

        auto& bot = runtime.GetScene().CreateObject("PlayerBot").AddComponent<PlayerBotDriver>();
        bot.controller = &gc;
        bot.accuracy = o.accuracy;
        // Folds the upper half of the seed into the lower so that both count: 0x100000005 gives 5
        // ^ 1 = 4, while a small seed such as 5 stays 5.
        bot.seed = static_cast<std::uint32_t>(o.seed ^ (o.seed >> 32));

        Engine::Rx::CompositeSubscription subs;
        int currentMatch = 0;
        subs.Add(gc.Shot.Changes().Subscribe([&](int shot) {
            // A change to shot n means that round n - 1 has ended: 1 reports round 0, and 3
            // reports round 2. A change to 0 ends no round, and changes at the title belong to no
            // match.
            if (shot < 1 || gc.CurrentState.Value() == GameController::State::TITLE) return;
            line(Json{{"event", "round"}, {"match", currentMatch}, {"shot", shot - 1},
                      {"perfect", gc.IsFulfilled(shot - 1)}, {"total", gc.TotalScore.Value()}});
        }));

        // The first frame starts the controller and brings it to TITLE, where the match loop
        // expects it.
        runtime.Step();
        // Sign-in: the built-in server starts meanwhile; the facade waits for it.
        std::optional<std::optional<std::string>> signIn;
        // The outer optional tells whether an answer has come, the inner one whether it is an
        // error: empty inside means signed in, a text inside is the reason for failure.
        ServerInterface::Authenticate([&](std::optional<std::string> err) { signIn = err; });
        if (!Pump(runtime, [&] { return signIn.has_value(); }, 60, true)) return fail("sign-in did not answer");
        if (*signIn) return fail("sign-in failed: " + **signIn);
        // Picked by the numeric value of the login type, so the order here must follow that enum.
        static constexpr const char* LOGINS[] = {"NONE", "ANONYMOUS", "GOOGLE"};
        line(Json{{"event", "sign_in"}, {"backend", ServerInterface::API_URL},
                  {"login", LOGINS[static_cast<int>(ServerInterface::CurrentLoginType)]},
                  {"user", ServerInterface::UserId}, {"name", ServerInterface::Player().Value().name.value_or("")},
                  {"wallet", ServerInterface::Wallet().Value()}, {"level", ServerInterface::XP().Value().level}});

        std::optional<Result<std::vector<TournamentInfo>>> list;
        API::GetTournaments([&](Result<std::vector<TournamentInfo>> r) { list.emplace(std::move(r)); });
        if (!Pump(runtime, [&] { return list.has_value(); }, 30, true)) return fail("no tournament list");
        // IsOk is tested first because Value is meant for a successful answer; an empty list ends
        // the run as well.
        if (!list->IsOk() || list->Value().empty()) return fail("no open tournament: " + list->ErrorText());
        // A copy of the first tournament listed, entered again for every match of the run.
        const TournamentInfo tournament = list->Value().front();

        std::vector<int> played;
        std::map<int, MatchInfo> results;
        for (int i = 0; i < o.matches && exitCode == 0; ++i) {
            // After a match the session still has its result window and fades to go through, which
            // take frames; the next entry waits for the title. The first match finds it there
            // already.
            Pump(runtime, [&] { return gc.CurrentState.Value() == GameController::State::TITLE; }, 30, false);
            std::optional<std::pair<bool, std::string>> entered;
            session.EnterTournament(tournament, [&](bool ok, std::string err) { entered.emplace(ok, err); });
            if (!Pump(runtime, [&] { return entered.has_value(); }, 30, true)) return fail("the entry did not answer");
            // A refusal ends the loop rather than the run, so matches played before it still get
            // their results printed.
            if (!entered->first) {
                exitCode = fail("entry refused: " + entered->second);
                break;
            }
            const StartMatchResponse& start = session.LastStart();
            // The round lines read this id when they are printed, so it is set before the match is
            // pumped.
            currentMatch = start.match.id;
            line(Json{{"event", "match_start"}, {"match", start.match.id}, {"tournament", tournament.id},
                      {"fee", tournament.entryFee}, {"seed", start.match.randomSeed}, {"wallet", start.wallet.sc}});
            std::optional<MatchSession::Outcome> outcome;
            // Declared after `outcome`, which it writes to, and therefore destroyed before it at
            // the end of the pass.
            auto finished = session.Finished.Subscribe([&](const MatchSession::Outcome& out) { outcome = out; });
            // The limit of 300 seconds is wall time, and the frames run without pauses since the
            // match needs the processor, not the network.
            if (!Pump(runtime, [&] { return outcome.has_value(); }, 300, false)) return fail("the match did not end");
            line(Json{{"event", "report"}, {"match", start.match.id}, {"ok", outcome->reported},
                      {"score", gc.TotalScore.Value()}, {"status", ToString(outcome->match.GetStatus())},
                      {"levelUp", outcome->levelUp.IsLevelUp}});
            // The loop condition then stops further matches, but this one still joins `played` and
            // its result is waited for.
            if (!outcome->reported) exitCode = 1;
            played.push_back(start.match.id);
            // An opponent who had played already: the report itself carries the result.
            if (outcome->match.GetStatus() != MatchInfo::Status::Open) results[start.match.id] = outcome->match;
        }

        // Results come as the opponents (or the server's bots) finish the same seeds.
        const auto deadline = Clock::now() + std::chrono::duration<double>(o.resultWaitSeconds);
        // With a wait of 0 seconds the server is not polled at all, and the results that came with
        // the reports are printed as they are.
        while (results.size() < played.size() && Clock::now() < deadline) {
            bool answered = false;
            ServerInterface::GetUpdates([&](std::optional<std::string>, auto matches, auto) {
                answered = true;
                // A poll without matches changes nothing; the loop asks again until the deadline.
                if (!matches) return;
                for (const MatchInfo& m : *matches)
                    if (m.GetStatus() != MatchInfo::Status::Open) results[m.id] = m;
            });
            Pump(runtime, [&] { return answered; }, 30, true);
            // A condition that cannot hold makes this a pause of one second between polls, with
            // frames still running so that timers and network answers go on.
            if (results.size() < played.size()) Pump(runtime, [] { return false; }, 1.0, true);
        }
        for (int id : played) {
            auto it = results.find(id);
            // A result that did not come in time is printed as "Pending" and fails the run, and
            // the remaining matches are still printed.
            if (it == results.end()) {
                line(Json{{"event", "result"}, {"match", id}, {"status", "Pending"}});
                exitCode = 1;
                continue;
            }
            const MatchInfo& m = it->second;
            line(Json{{"event", "result"}, {"match", id}, {"status", ToString(m.GetStatus())}, {"prize", m.prize},
                      {"me", ScoreJson(m.GetMyScore())}, {"opponent", ScoreJson(m.GetOpponentScore())}});
        }
        const auto& xp = ServerInterface::XP().Value();
        line(Json{{"event", "done"}, {"matches", played.size()}, {"results", results.size()},
                  {"wallet", ServerInterface::Wallet().Value()}, {"level", xp.level}, {"progress", xp.progress},
                  {"xpToNextLevel", xp.xpToNextLevel}});
        // Taken down before the locals go: first the round listener, which refers to `emit` and
        // `currentMatch`, then the global pointers to the event log, backend and game services.
        // The ad pointer stays until the runtime has quit.
        subs.Dispose();
        GameEvents::SetSinks(nullptr, nullptr);
        settingsServices.Dispose();
        ServerInterface::SetBackend(nullptr);
        ServerInterface::SetGameServices(nullptr);
        runtime.Quit();
        AdController::sdk = nullptr;
    }
    // The runtime is gone by now; a temporary folder is removed as the function returns.
    return exitCode;
}

}  // namespace Darts
