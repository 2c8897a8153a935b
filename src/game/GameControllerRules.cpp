// Bonus Attack: the rule before every dart, the evaluation of a landed dart,
// the scores and what a finished round does.
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/storage/KeyValueStore.h"
#include "game/GameController.h"
#include "game/Fault.h"

namespace Darts {

// Step 0 opens a round and empties the board and hitInfos; later steps leave the earlier darts in
// place. The callback runs within this call, after the rule and highlight are set, so NextShot
// enters AIM with its rule ready.
void GameController::PrepareRule(int step, std::function<void()> callback) {
    if (!random) Fault("GameController: no rule generator");
    if (step == 0) {
        ClearDarts(false);
        hitInfos = {};
    }
    const RuleInfo rule = DrawRule(*random, step);
    Rule.Set(rule);
    board->SetHighlight(rule.number, rule.target, step);
    if (callback) callback();
}

// Segment and field must both match: the right segment's triple does not meet a rule for its
// double.
bool GameController::CheckRule(const HitInfo& h) const {
    return h.target == Rule.Value().target && h.number == Rule.Value().number;
}

// An index outside the rounds counts as not fulfilled.
bool GameController::IsFulfilled(int index) const {
    return index >= 0 && index < SHOT_COUNT && fulfilled[static_cast<std::size_t>(index)] == THROW_COUNT;
}

void GameController::TrackHit(const HitInfo& h) {
    if (!h.outsideBoard && !h.outsideScreen && h.score == 50)
        ports.achievements->IncrementGroup(AchievementGroup::BullseyeHit);
}

// Both kinds of throw are evaluated here, so equal positions score alike.
GameController::HitInfo GameController::EvaluateLanding(const Dart& dart) const {
    const glm::vec3 pos = dart.transform().Position();
    const bool outsideScreen = IsOutsideScreen(glm::vec2(MainCamera().WorldToViewportPoint(pos)));
    return board->Evaluate(pos, outsideScreen);
}

void GameController::EvaluateSyncThrow(Dart& dart) {
    // A real-time throw scores on the board and is presented like any dart, without rules.
    Landed.OnNext({EvaluateLanding(dart), dart.transform().Position(), false, false, -1, false});
}

void GameController::EvaluateThrow(Dart& dart) {
    const int k = Throw.Value();
    const int shot = Shot.Value();
    // Both values index fixed arrays below, so a dart landing between rounds must stop here.
    if (k < 0 || k >= THROW_COUNT || shot < 0 || shot >= SHOT_COUNT) Fault("GameController: a dart landed outside a round");
    // Copied now because the dart may be destroyed before ShowDartScore needs the point.
    const glm::vec3 pos = dart.transform().Position();
    HitInfo h = EvaluateLanding(dart);
    hitInfos[static_cast<std::size_t>(k)] = h;
    TrackHit(h);
    const RuleInfo rule = Rule.Value();
    const bool met = CheckRule(h);
    // A reference: the increment below is what IsFulfilled later reads for this round.
    int& metThisRound = fulfilled[static_cast<std::size_t>(shot)];
    // Tested before the increment, so two rules met earlier plus this one make three.
    const bool completesPerfect = met && rule.step == 2 && metThisRound == 2;

    if (!met && rule.step == 2) {
        missedPerfectCount += 1;
        // x is the undos left and y the number granted; equal means none is used yet. The hint
        // comes on the second, fourth and so on miss of a last rule.
        const glm::vec2 undos = UndosLeft.Value();
        // Only a match that can still undo is told about it.
        if (missedPerfectCount % 2 == 0 && undos.x > 0 && undos.x == undos.y &&
            Engine::Runtime::Current().Store().GetInt("UNDO_USED", 0) == 0)
            ports.ui->SetUndoTooltipVisible(true);
    }
    int bonus = 0;
    if (met) {
        // The bonus goes by the dart's place in the round, not by rules met: a miss followed by a
        // hit earns BONUS_SCORES[1].
        bonus = BONUS_SCORES[static_cast<std::size_t>(k)];
        LogEvent("hit_bonus_" + std::to_string(metThisRound));
        metThisRound += 1;
        h.bonus = bonus;
    }
    Landed.OnNext({h, pos, true, met, rule.step, completesPerfect});
    // A dart that flew off the screen is gone; one off the board stays where it hit the wall.
    if (h.outsideScreen && !dart.IsDestroyed()) scene().DestroyImmediate(dart.gameObject());
    // The dart's rule is done, met or not; the next rule (or the round's end) follows in this frame.
    board->SetHighlight(0, BoardTarget::NONE, 0);

    results.push_back(h);
    RuleFulfilled.SetValueAndForceNotify(met);
    // h.score is the field score alone, so adding the bonus here does not count it twice.
    ShotScore.Set(ShotScore.Value() + h.score + bonus);
    if (h.score >= 1) ports.ui->ShowDartScore(pos, h, bonus);

    Throw.Set(k + 1);
    // The last round is tested first, since the next condition would match it too. RoundComplete
    // advances Shot, so it must run after these tests and just once per round.
    if (Throw.Value() >= THROW_COUNT && Shot.Value() >= SHOT_COUNT - 1) {
        SetState(RoundComplete() ? State::ROUND_BONUS : State::END);
    } else if (Throw.Value() == THROW_COUNT) {
        SetState(RoundComplete() ? State::ROUND_BONUS : State::NEXT_SHOT);
    } else {
        // The next rule is set before the state changes, so listeners to the state already find
        // it.
        PrepareRule(Throw.Value(), nullptr);
        SetState(State::BETWEEN_THROWS);
    }
}

// Besides giving the answer, this banks the score, reports the round and moves to the next one.
bool GameController::RoundComplete() {
    const int shot = Shot.Value();
    const bool perfect = IsFulfilled(shot);
    CalcTotalScore();
    LogEvent("Round_completed");
    const std::string round = "round_" + std::to_string(shot);
    if (perfect) {
        perfectCounter += 1;
        ports.achievements->ReportPerfectRound(perfectCounter);
        LogEvent("Round_target_hit");
        ports.analytics->Progression(ProgressionStatus::Complete, round);
    } else {
        LogEvent("Round_target_missed");
        ports.analytics->Progression(ProgressionStatus::Fail, round);
    }
    // Last, because the fulfilled check and the round's name need the old index. After the final
    // round Shot equals SHOT_COUNT, which EvaluateThrow rejects.
    Shot.Set(shot + 1);
    return perfect;
}

// Adds the whole round score on every call, so a second call before NextShot clears ShotScore
// would count it twice.
void GameController::CalcTotalScore() {
    TotalScore.Set(TotalScore.Value() + ShotScore.Value());
    ports.scores->UpdateScore(TotalScore.Value(), std::nullopt);
}

void GameController::NextShot() {
    Throw.Set(0);
    ShotScore.Set(0);
    PrepareRule(0, [this] { SetState(State::AIM); });
}

}  // namespace Darts
