#pragma once
// The match controller: places and aims darts from the player's touches,
// draws and checks the Bonus Attack rules, keeps the scores, and runs the
// match as a state machine from the intro to the end.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Instance.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/rx/Subject.h"
#include "game/Board.h"
#include "game/Dart.h"
#include "game/DartLanding.h"
#include "game/MatchPorts.h"
#include "rules/RandomGenerator.h"
#include "rules/RuleDraw.h"

namespace Darts {

class GameController : public Engine::Singleton<GameController> {
public:
    static constexpr std::string_view ClassName = "GameController";

    enum class State : std::int32_t {
        WARM_UP = 0,
        TITLE = 1,
        GAME_INTRO = 2,
        AIM = 3,
        THROW = 4,
        NEXT_SHOT = 5,
        BETWEEN_THROWS = 6,
        ROUND_BONUS = 7,
        TIME_OUT = 8,
        SYNC_WAIT_FOR_START = 9,
        SYNC_GAME = 10,
        END = 11,
    };
    enum class GameOverType : std::int32_t { REGULAR = 0, NONE = 1, TIMEOUT = 2, ABORTED = 3 };
    enum class GameMode : std::int32_t { BONUS_ATTACK = 0 };
    using RuleInfo = Darts::RuleInfo;
    using HitInfo = Board::HitInfo;

    static constexpr int THROW_COUNT = Rules::THROW_COUNT;
    static constexpr int SHOT_COUNT = Rules::SHOT_COUNT;
    static constexpr const std::array<int, 3>& BONUS_SCORES = Rules::BONUS_SCORES;
    static constexpr int JITTER_THRESHOLD = 2;
    static constexpr float MIN_THROW_DELTA = 0.001f;
    static constexpr float DRAG_RAY_LENGTH = 5.0f;
    static constexpr float HELP_DELAY = 3.0f;  // seconds of game time aiming untouched before the finger hint
    static constexpr float DROP_TIME = 0.3f;   // seconds a cleared dart takes to fall away
    static inline const glm::vec3 NO_STROKE{-1.0f, -1.0f, -1.0f};

    // --- scene content ---------------------------------------------------
    std::vector<std::string> dartTemplates;  // template names; 0 is used for every dart
    Engine::Ref<Board> board;
    std::vector<Engine::Ref<Engine::GameObject>> stageComponents;
    std::vector<std::string> throwSounds;
    std::string inMatchMusic;
    // Where a dart may be dragged, in world units: x within +-dragLimitX, y
    // from dragBelowBoard below to dragAboveBoard above the board's centre.
    float dragLimitX = 0, dragBelowBoard = 0, dragAboveBoard = 0;

    // Where the match reaches the services below the game; all of them are
    // required (a gap throws, naming the port). The services are borrowed: they
    // must outlive the returned binding, and when it is disposed or destroyed
    // the controller lets go of them and refuses to run again until it is
    // given ports anew. Main thread.
    [[nodiscard]] Engine::Rx::Subscription SetPorts(const MatchPorts& ports);
    const MatchPorts& Ports() const { return ports; }
    // The rule generator of this match, seeded by whoever started it (the
    // backend's seed); the controller keeps its own copy and only draws from it.
    void SetRuleGenerator(Tandrel::Tournaments::RandomGenerator generator) { random = generator; }
    // Starts a match: fresh results, then the intro.
    void BeginMatch();

    // --- observable state --------------------------------------------------
    Engine::Rx::Property<int> TotalScore{0};
    Engine::Rx::Property<int> ShotScore{0};
    Engine::Rx::Property<int> Shot{-1};
    Engine::Rx::Property<int> Throw{-1};
    Engine::Rx::Property<RuleInfo> Rule{RuleInfo{}};
    Engine::Rx::Property<bool> RuleFulfilled{false};
    Engine::Rx::Property<State> CurrentState{State::TITLE};
    Engine::Rx::Property<GameOverType> GameOver{GameOverType::NONE};
    Engine::Rx::Property<bool> AnimateBackground{false};
    // x = undos still available in this match, y = undos the tournament allows.
    Engine::Rx::Property<glm::vec2> UndosLeft{glm::vec2(0.0f)};
    // Price of the next undo in soft currency.
    Engine::Rx::Property<int> UndoPrice{0};
    // Fires with whether the final score reached the backend.
    Engine::Rx::Subject<bool> ScoreReported;
    // Every dart that came to rest, scored, in the frame it lands (main thread).
    Engine::Rx::Subject<DartLanding> Landed;
    GameMode CurrentGameMode = GameMode::BONUS_ATTACK;

    // --- state machine -----------------------------------------------------
    void SetState(State s);
    // Only a running match can be left: in the title or after its end there is none.
    void AbortGame();
    void SetSecondsLeft(int seconds);
    void SetStageActive(bool b);
    int SecondsLeft() const { return secondsLeft; }
    bool IsTimeOut() const { return isTimeOut; }

    // --- aiming --------------------------------------------------------------
    bool HandleInput();
    Dart& SpawnDart(int index, const glm::vec3& startOffset);
    void ClearDarts(bool immediate);
    void ClearDart(Engine::GameObject* dart, bool immediate);
    Dart* CurrentDart() const { return currentDart.Get(); }
    const std::vector<Engine::Ref<Engine::GameObject>>& DartObjects() const { return darts; }
    bool IsDragging() const { return isDragging; }
    bool IsHelpRunning() const { return isHelpRunning; }
    glm::vec2 ThrowSpeed() const { return throwSpeed; }
    glm::vec3 ThrowStartPos() const { return throwStartPos; }
    float ThrowTimer() const { return throwTimer; }
    int JitterCount() const { return jitterCount; }

    // --- undo ----------------------------------------------------------------
    // The match as it stood before one throw: scores, counters, rule and the
    // darts already on the board (world positions, local scales, local Euler
    // angles in degrees; oldest first).
    struct UndoSnapshot {
        int TotalScore = 0;
        int ShotScore = 0;
        int Throw = 0;
        int Shot = 0;
        Darts::RuleInfo RuleInfo{};
        std::vector<glm::vec3> DartPositions;
        std::vector<glm::vec3> DartScale;
        std::vector<glm::vec3> DartEulerAngles;
        std::array<int, Rules::SHOT_COUNT> Fulfilled{};
    };
    // The tournament's undo terms for the match about to start: `uses` undos,
    // the first costing `cost`, each further one `increase` times the last.
    void SetUndoTerms(int uses, int cost, float increase);
    // Buys back the last throw; `callback` runs once the attempt is over
    // (undone, refused, or the shop closed).
    void Undo(std::function<void()> callback);
    // Restores the newest snapshot (after payment).
    void PerformUndo();
    void TakeUndoSnapshot();
    void SetUndoPrice(int use);
    // Whether the last score change came from an undo; reading it clears it.
    bool IsUndo();
    bool UndoAvailable() const { return UndosLeft.Value().x > 0 && !undoSnapshots.empty(); }
    const std::vector<UndoSnapshot>& UndoSnapshots() const { return undoSnapshots; }

    // --- rules ---------------------------------------------------------------
    void PrepareRule(int step, std::function<void()> callback);
    bool CheckRule(const HitInfo& h) const;
    bool IsFulfilled(int index) const;
    void NextShot();
    bool RoundComplete();
    void CalcTotalScore();
    void TrackHit(const HitInfo& h);
    const std::array<HitInfo, THROW_COUNT>& HitInfos() const { return hitInfos; }
    const std::array<int, SHOT_COUNT>& Fulfilled() const { return fulfilled; }
    const std::vector<HitInfo>& Results() const { return results; }
    int PerfectCounter() const { return perfectCounter; }
    int MissedPerfectCount() const { return missedPerfectCount; }

    // The match's sounds: one clip of a list chosen by the match's own
    // randomness (never the rule generator), and a clip played once at full volume.
    std::string PickSound(const std::vector<std::string>& clips);
    void PlaySound(const std::string& clip);

    // Ends the match with the backend: the report, then ScoreReported.
    void ReportScore(bool wasAborted, std::function<void(bool ok)> callback);
    void LogEvent(const std::string& name);
    void LogEvent(const std::string& name, float value);

protected:
    void Init() override;
    void Start() override;
    void Update() override;

private:
    void AimStep();
    void SyncAimStep();
    void EvaluateThrow(Dart& dart);
    void EvaluateSyncThrow(Dart& dart);
    HitInfo EvaluateLanding(const Dart& dart) const;
    void LaunchCurrentDart(std::function<void(Dart&)> landed);
    void IntroContinuation();
    void RoundBonusContinuation();
    void EndContinuation();
    void After(float seconds, std::function<void()> action);
    std::function<void()> UnlessEnded(std::function<void()> action);
    void RequirePorts() const;
    Engine::Camera& MainCamera() const;

    MatchPorts ports;
    std::uint64_t portsBinding = 0;  // counts SetPorts calls; see SetPorts
    std::optional<Tandrel::Tournaments::RandomGenerator> random;
    std::mt19937 soundRandom{20240601u};  // sound choice only; never the rule generator

    // aiming
    Engine::Ref<Dart> currentDart;
    std::vector<Engine::Ref<Engine::Collider>> dragColliders;
    std::vector<Engine::Ref<Engine::GameObject>> darts;
    bool isDragging = false;
    glm::vec3 lastDragPos{0.0f};
    glm::vec2 throwSpeed{-1.0f, -1.0f};
    glm::vec3 throwStartPos = NO_STROKE;
    float throwTimer = 0;
    int jitterCount = 0;
    float helpTimer = 0;
    bool isHelpRunning = false;

    // rules and scores
    std::array<HitInfo, THROW_COUNT> hitInfos{};
    std::array<int, SHOT_COUNT> fulfilled{};
    std::vector<HitInfo> results;
    int perfectCounter = 0;
    int missedPerfectCount = 0;

    // how many times a match ended; a continuation from before an end is dropped
    int endsEntered = 0;

    // undo
    std::vector<UndoSnapshot> undoSnapshots;
    int undoUses = 0;
    int undoCost = 0;
    float undoCostIncrease = 1;
    bool isUndo = false;

    // clock
    int secondsLeft = 0;
    bool isTimeOut = false;
};

const char* ToString(GameController::State s);
const char* ToString(GameController::GameOverType t);

}  // namespace Darts
