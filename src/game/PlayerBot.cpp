/*
 * Plays darts through queued touch input. PlanThrow works backwards from the target: it judges a
 * fixed flick, finds how far that launch carries the dart, places the release accordingly and
 * writes the touches as a list of steps. The driver's Update plays one step per call. Only when
 * the script is used up, the match is in AIM and a new dart is ready does it aim and plan again.
 */
#include "game/PlayerBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/Dart.h"
#include "game/GameController.h"
#include "game/ThrowLaunch.h"

namespace Darts {

namespace {
// Limits x and y to the drag area; z keeps the dart's depth.
glm::vec3 ClampToDrag(glm::vec3 p, const ThrowArea& a) {
    p.x = std::clamp(p.x, -a.dragLimitX, a.dragLimitX);
    p.y = std::clamp(p.y, a.boardY - a.dragBelowBoard, a.boardY + a.dragAboveBoard);
    return p;
}
}  // namespace

ThrowArea ThrowArea::Of(const GameController& gc, const Dart& dart) {
    const float boardY = gc.board ? gc.board->transform().Position().y : 0.0f;
    return {boardY, gc.dragLimitX, gc.dragBelowBoard, gc.dragAboveBoard, dart.zDist};
}

ThrowPlan PlayerBot::PlanThrow(const glm::vec3& dartPos, const glm::vec2& target, const ThrowArea& area, float side,
                               float frameTime) {
    ThrowPlan plan;
    side = std::clamp(side, -1.0f, 1.0f);
    // The flick: FLICK_FRAMES forward frames; the stroke is measured from the
    // end of the first one, its time counts all of them.
    const glm::vec3 f(side * SIDE_RANGE / (FLICK_FRAMES - 1), FLICK_STEP, 0.0f);
    // Over these FLICK_FRAMES - 1 frames the sideways steps add up to side * SIDE_RANGE.
    const glm::vec3 stroke = f * static_cast<float>(FLICK_FRAMES - 1);
    const StrokeJudgement judged = JudgeStroke(stroke, FLICK_FRAMES * frameTime);
    plan.speedValue = judged.speedValue;
    plan.sideValue = judged.sideValue;
    const LaunchValues launch = LaunchFor(plan.speedValue, plan.sideValue);
    const float ax = launch.angleX, ay = launch.angleY, v0 = launch.v0;

    // Where the flight carries a dart, wherever it starts.
    const glm::vec3 origin(0.0f, 0.0f, dartPos.z);
    // The displacement of the flight alone; the target minus this is where the dart must be let
    // go.
    const glm::vec3 carry = Dart::LandingPoint(origin, ax, ay, v0, area.zDist) - origin;
    glm::vec3 release = ClampToDrag(glm::vec3(target.x - carry.x, target.y - carry.y, dartPos.z), area);
    const glm::vec3 flickStart = ClampToDrag(release - f * static_cast<float>(FLICK_FRAMES), area);
    // Worked out again from the clamped start, so the flick keeps its full length. If a clamp
    // moved it, the dart lands off the target, and plan.landing tells where.
    release = flickStart + f * static_cast<float>(FLICK_FRAMES);
    plan.release = release;
    plan.landing = Dart::LandingPoint(release, ax, ay, v0, area.zDist);

    // The finger starts on the dart, so it moves the dart by exactly its own movement.
    plan.steps.push_back({TouchStep::Kind::Down, dartPos});
    // k ends at exactly 1, so the drag finishes on flickStart, where the flick begins.
    for (int i = 1; i <= DRAG_FRAMES; ++i) {
        const float k = static_cast<float>(i) / DRAG_FRAMES;
        plan.steps.push_back({TouchStep::Kind::Move, dartPos + (flickStart - dartPos) * k});
    }
    // These steps queue no input: the finger rests before the flick.
    for (int i = 0; i < HOLD_FRAMES; ++i) plan.steps.push_back({TouchStep::Kind::None, flickStart});
    for (int i = 1; i <= FLICK_FRAMES; ++i)
        plan.steps.push_back({TouchStep::Kind::Move, flickStart + f * static_cast<float>(i)});
    plan.steps.push_back({TouchStep::Kind::Up, release});
    return plan;
}

glm::vec2 PlayerBot::RuleTarget(const Board& board, const RuleInfo& rule) {
    const glm::vec3 centre = board.transform().Position();
    if (rule.target == BoardTarget::SINGLEBULL) {
        // The outer bull is a ring around the centre: aim at its middle, straight up.
        const float r = (board.radiusBullseye.x + board.radiusBullseye.y) / 2.0f;
        return {centre.x, centre.y + r};
    }
    // GetFieldPosition is used as an offset from the board centre, so the centre is added.
    const glm::vec3 p = centre + board.GetFieldPosition(rule.target, rule.number, false);
    return {p.x, p.y};
}

void PlayerBotDriver::Update() {
    GameController* gc = controller.Get();
    if (!gc) return;
    Engine::Camera* cam = Engine::Camera::Main();
    if (!cam) return;
    Engine::Input& input = Engine::Runtime::Current().GetInput();

    if (next < script.size()) {
        // A running script goes first, and the return below keeps a new plan from replacing it
        // halfway.
        const TouchStep& s = script[next++];
        // Converted when played, not when planned, so each step uses the camera as it is in this
        // frame.
        const glm::vec2 screen(cam->WorldToScreenPoint(s.world));
        switch (s.kind) {
            case TouchStep::Kind::Down: input.QueueDown(screen); break;
            case TouchStep::Kind::Move: input.QueueMove(screen); break;
            case TouchStep::Kind::Up: input.QueueUp(screen); break;
            case TouchStep::Kind::None: break;
        }
        return;
    }
    if (gc->CurrentState.Value() != GameController::State::AIM) return;
    Dart* dart = gc->CurrentDart();
    // Waits until the dart has reached full scale and is not in flight.
    if (!dart || dart->IsFlying() || dart->MainScale() < 1.0f) return;
    if (scriptedDart.Get() == &dart->gameObject()) return;  // this dart was played; it missed the stroke
    if (gc->Ports().ui && gc->Ports().ui->IsPresentationRunning()) return;
    Board* board = gc->board.Get();
    if (!board) return;

    const RuleInfo rule = gc->Rule.Value();
    glm::vec2 aim = chooseTarget ? chooseTarget(rule) : PlayerBot::RuleTarget(*board, rule);
    // At full accuracy no random number is drawn and the aim stays exact.
    if (accuracy < 1.0f) {
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        const float angle = u(random) * 2.0f * Engine::Math::PI;
        // The square root spreads the aims evenly over the disc; without it they would crowd the
        // centre. With accuracy 0.75 and a draw of 0.25 the radius is 0.25 * 0.5 = 0.125 of
        // maxScatter.
        const float radius = (1.0f - std::clamp(accuracy, 0.0f, 1.0f)) * maxScatter * std::sqrt(u(random));
        aim += radius * glm::vec2(std::cos(angle), std::sin(angle));
    }
    const ThrowPlan plan =
        PlayerBot::PlanThrow(dart->transform().Position(), aim, ThrowArea::Of(*gc, *dart), 0.0f, frameTime);
    script = plan.steps;
    next = 0;
    // Remembered so that this dart is not planned a second time; the script itself starts with the
    // next Update.
    scriptedDart = &dart->gameObject();
    ++planned;
    if (onPlanned) onPlanned(aim, plan.landing);
}

}  // namespace Darts
