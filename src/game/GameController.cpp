// The match state machine: entry actions, timed continuations and the
// per-frame work of the aiming and throwing states.
#include "game/GameController.h"
#include "game/Fault.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/rx/Scheduler.h"
#include "game/Settings.h"

namespace Darts {

// The table is indexed by the enum's value, so its order must follow State: THROW is 4 and takes
// the fifth name. A value outside the table, including a negative one that the cast turns into a
// huge index, gives "UNKNOWN".
const char* ToString(GameController::State s) {
    static constexpr const char* NAMES[] = {"WARM_UP",        "TITLE",       "GAME_INTRO", "AIM",
                                            "THROW",          "NEXT_SHOT",   "BETWEEN_THROWS",
                                            "ROUND_BONUS",    "TIME_OUT",    "SYNC_WAIT_FOR_START",
                                            "SYNC_GAME",      "END"};
    const auto i = static_cast<std::size_t>(s);
    return i < std::size(NAMES) ? NAMES[i] : "UNKNOWN";
}

const char* ToString(GameController::GameOverType t) {
    switch (t) {
        case GameController::GameOverType::REGULAR: return "REGULAR";
        case GameController::GameOverType::NONE: return "NONE";
        case GameController::GameOverType::TIMEOUT: return "TIMEOUT";
        case GameController::GameOverType::ABORTED: return "ABORTED";
    }
    // Reached only by a value cast from outside the enum.
    return "UNKNOWN";
}

void GameController::Init() {
    // The settings come first: the match reads the perfect-round and first-run flags.
    Engine::Instance<Settings>();
}

Engine::Rx::Subscription GameController::SetPorts(const MatchPorts& p) {
    // Checked before anything is stored, so a refused call leaves the earlier ports and their
    // binding in force.
    if (auto missing = p.Missing()) Fault("GameController: no " + *missing + " port");
    ports = p;
    // Numbers this binding. If ports are set twice, the first subscription holds 1 while
    // portsBinding is 2, so disposing it late does not take away the newer ports.
    const std::uint64_t binding = ++portsBinding;
    Engine::Ref<GameController> self = this;
    return Engine::Rx::Subscription([self, binding] {
        // Only the binding that set the ports takes them away again.
        if (self && self->portsBinding == binding) self->ports = {};
    });
}

void GameController::RequirePorts() const {
    if (auto missing = ports.Missing()) Fault("GameController: no " + *missing + " port");
}

void GameController::Start() {
    RequirePorts();
    if (!board) Fault("GameController: missing \"Board\"");
    // Only forgets the references; ClearDarts is what removes the objects.
    darts.clear();
    SetState(State::TITLE);
}

// Resets only what outlasts the intro's set-up: scores, counters, fulfilled rules and undo
// snapshots are reset on entering GAME_INTRO. The generator is checked first, so a failed start
// leaves the previous results as they were.
void GameController::BeginMatch() {
    if (!random) Fault("GameController: a match needs its rule generator");
    perfectCounter = 0;
    CurrentGameMode = GameMode::BONUS_ATTACK;
    results.clear();
    SetState(State::GAME_INTRO);
}

void GameController::After(float seconds, std::function<void()> action) {
    // Pending continuations run whatever the state has become meanwhile, except
    // that a pause of a match that has ended since (it was left) stays over:
    // the match must not come back after its end.
    const int ends = endsEntered;
    // The count is copied now and compared when the timer fires: a pause begun at 0 does nothing
    // once an end has raised it to 1.
    auto run = [this, ends, action = std::move(action)](const auto&) {
        if (ends == endsEntered) action();
    };
    Engine::AddTo(Engine::Rx::MainThread().Timer(seconds).Subscribe(std::move(run)), *this);
}

// Guards callbacks handed to the interface, which decides when they run. They may outlast the
// controller, so the reference is tested before the count is read through it.
std::function<void()> GameController::UnlessEnded(std::function<void()> action) {
    // A continuation from before an end (the match was left) is dropped: the
    // match must not come back after its end.
    Engine::Ref<GameController> self = this;
    return [self, ends = endsEntered, action = std::move(action)] {
        if (self && ends == self->endsEntered) action();
    };
}

// Runs the entry actions of the new state, then publishes it. During those actions CurrentState
// still holds the old state. Nothing checks for a repeat, so entering the same state again runs
// its actions again. Missing ports throw before anything changes.
void GameController::SetState(State s) {
    RequirePorts();
    if (s != State::AIM) ports.ui->ShowFingerHelp(false, glm::vec3(0.0f));
    switch (s) {
        case State::TITLE: SetStageActive(false); break;
        case State::GAME_INTRO:
            missedPerfectCount = 0;
            undoSnapshots.clear();
            ports.ads->ShowBanner();
            secondsLeft = 0;
            isTimeOut = false;
            SetStageActive(true);
            // -1 marks that no shot or throw has begun; IntroContinuation moves both to 0 a second
            // later.
            Shot.Set(-1);
            Throw.Set(-1);
            TotalScore.Set(0);
            ShotScore.Set(0);
            GameOver.Set(GameOverType::NONE);
            ports.audio->PlayMusic(inMatchMusic, true, true);
            fulfilled.fill(0);
            After(1.0f, [this] { IntroContinuation(); });
            break;
        case State::AIM:
            AnimateBackground.SetValueAndForceNotify(false);
            SpawnDart(0, glm::vec3(0.0f));
            break;
        case State::THROW:
            // Taken while the dart is still in the air, so the scores it finds are those from
            // before this throw.
            TakeUndoSnapshot();
            ports.ui->SetUndoTooltipVisible(false);
            break;
        case State::NEXT_SHOT: After(1.0f, [this] { NextShot(); }); break;
        case State::BETWEEN_THROWS: After(0.1f, [this] { SetState(State::AIM); }); break;
        case State::ROUND_BONUS:
            if (Settings::ShowPerfectRound()) AnimateBackground.SetValueAndForceNotify(true);
            After(1.0f, [this] { RoundBonusContinuation(); });
            break;
        case State::END:
            // Must come before the After call below: older continuations lapse, while the one
            // started here copies the new count and still runs.
            ++endsEntered;
            ports.ui->SetUndoTooltipVisible(false);
            // A match can be left in the middle of a drag or with the hint showing, so the aiming
            // flags are reset here too.
            isDragging = false;
            isHelpRunning = false;
            helpTimer = 0;
            AnimateBackground.SetValueAndForceNotify(true);
            if (Settings::IsFirstTimePlayer()) LogEvent("first_async_ended");
            ports.achievements->IncrementGroup(AchievementGroup::GamesPlayed);
            Settings::EndSession();
            ports.ui->StopTimer();
            After(0.5f, [this] { EndContinuation(); });
            break;
        // The remaining states have no entry actions and are just published.
        default: break;
    }
    // Observers see the new state with its set-up done.
    CurrentState.Set(s);
}

void GameController::IntroContinuation() {
    Throw.Set(0);
    Shot.Set(0);
    if (Settings::IsFirstTimePlayer()) AnimateBackground.SetValueAndForceNotify(false);
    // The first dart appears only after two callbacks in turn: the tutorial check finishes, then
    // the first rule is prepared, and only then does AIM spawn it.
    ports.ui->CheckTutorial(UnlessEnded([this] { PrepareRule(0, [this] { SetState(State::AIM); }); }));
}

void GameController::RoundBonusContinuation() {
    ports.ui->ShowRoundBonus(UnlessEnded([this] {
        ports.achievements->IncrementGroup(AchievementGroup::PerfectRound);
        // Shots count from 0, so a value of SHOT_COUNT means that none is left to play.
        if (Shot.Value() > SHOT_COUNT - 1) {
            SetState(State::END);
        } else {
            NextShot();
        }
    }));
}

void GameController::EndContinuation() {
    // Reads the time-out flag before it is cleared below. The forced notification reaches
    // observers even if the value is unchanged.
    GameOver.SetValueAndForceNotify(isTimeOut ? GameOverType::TIMEOUT : GameOverType::REGULAR);
    isTimeOut = false;
    board->SetHighlight(0, Board::Target::NONE, 0);
    ClearDarts(false);
    ports.ui->HideAllModals();
    After(3.0f, [this] { ReportScore(false, [this](bool ok) { ScoreReported.OnNext(ok); }); });
}

// Clears the darts and the shown rule, then sends the score, which is 0 for an aborted match. A
// failure is logged even if the controller is gone by the time the answer comes, but the callback
// then stays uncalled.
void GameController::ReportScore(bool wasAborted, std::function<void(bool ok)> callback) {
    ClearDarts(false);
    Rule.Set(RuleInfo{BoardTarget::NONE, -1, -1});
    const int score = wasAborted ? 0 : TotalScore.Value();
    Engine::Ref<GameController> self = this;
    ports.report->ReportScore(score, [self, callback = std::move(callback)](bool ok) {
        if (!ok) Engine::Log::Error("SCORE REPORTING FAILED! ");
        if (self && callback) callback(ok);
    });
}

// Leaving takes the same way out as a regular end: entering END makes the pending continuations
// lapse, and EndContinuation follows half a second later.
void GameController::AbortGame() {
    const State s = CurrentState.Value();
    if (s == State::WARM_UP || s == State::TITLE || s == State::END) {
        Engine::Log::Warning(std::string("ABORT GAME IGNORED IN ") + ToString(s));
        return;
    }
    SetState(State::END);
}

// Zero or less only raises the flag and keeps the last positive value: after 1 and then 0,
// SecondsLeft still gives 1 and IsTimeOut is true. The match ends later, from Update.
void GameController::SetSecondsLeft(int seconds) {
    if (seconds <= 0) {
        isTimeOut = true;
    } else {
        secondsLeft = seconds;
    }
}

void GameController::SetStageActive(bool b) {
    for (auto& o : stageComponents)
        if (o) o->SetActive(b);
}

void GameController::Update() {
    switch (CurrentState.Value()) {
        case State::AIM:
            // Time running out is acted on only while aiming, so a dart already thrown can still
            // land and score before the match ends.
            if (isTimeOut) {
                SetState(State::END);
                return;
            }
            AimStep();
            break;
        case State::SYNC_GAME: SyncAimStep(); break;
        default: break;
    }
}

void GameController::LogEvent(const std::string& name) { ports.analytics->LogEvent(name); }
void GameController::LogEvent(const std::string& name, float value) { ports.analytics->LogEvent(name, value); }

void GameController::PlaySound(const std::string& clip) {
    // PickSound gives an empty name when its list is empty, which plays nothing here.
    if (!clip.empty()) ports.audio->PlaySoundEffect(clip, 1, 0, 1, 0, false);
}

std::string GameController::PickSound(const std::vector<std::string>& clips) {
    if (clips.empty()) return "";
    // Both bounds are inclusive, so three clips give 0 to 2. Without the empty check above, size()
    // - 1 would wrap round to a huge number.
    std::uniform_int_distribution<std::size_t> pick(0, clips.size() - 1);
    return clips[pick(soundRandom)];
}

}  // namespace Darts
