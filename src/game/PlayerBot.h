#pragma once
// A player for tests and demos: it touches the waiting dart, drags it to
// where a flick will carry it, flicks it forward and lets go, so the dart
// lands on a chosen point of the board. It works backwards through the launch
// model: with the stroke fixed, the dragged position and the side value alone
// decide the landing point.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/Board.h"
#include "rules/RuleDraw.h"

namespace Darts {

class Dart;
class GameController;

struct TouchStep {
    enum class Kind { None, Down, Move, Up };
    Kind kind = Kind::None;
    glm::vec3 world{0.0f};  // the finger's world point
};

struct ThrowPlan {
    std::vector<TouchStep> steps;  // one per frame
    glm::vec3 release{0.0f};       // where the dart is when it is let go
    glm::vec3 landing{0.0f};       // where it will land
    float speedValue = 0, sideValue = 0;
};

// Where a dart may be dragged and how far it flies, all in world units, as the
// match scene sets them (GameController's drag limits, the dart's zDist).
struct ThrowArea {
    float boardY = 0;
    float dragLimitX = 0, dragBelowBoard = 0, dragAboveBoard = 0;
    float zDist = 0;
    static ThrowArea Of(const GameController& controller, const Dart& dart);
};

class PlayerBot {
public:
    static constexpr int DRAG_FRAMES = 10;
    static constexpr int HOLD_FRAMES = 3;  // standing still this long forgets the drag as a stroke
    static constexpr int FLICK_FRAMES = 4;
    static constexpr float FLICK_STEP = 0.03f;  // world units upwards per flick frame

    // Touches that move a dart resting at `dartPos` so that it lands on `target`
    // (x-y on the board plane), with `side` in -1..1, at a fixed frame time in seconds.
    static ThrowPlan PlanThrow(const glm::vec3& dartPos, const glm::vec2& target, const ThrowArea& area, float side,
                               float frameTime);
    // The centre of the field a rule asks for, in world x-y.
    static glm::vec2 RuleTarget(const Board& board, const RuleInfo& rule);
};

// Plays the match controller's darts through the runtime's touch input, one
// planned throw per dart, as soon as the dart has risen in.
class PlayerBotDriver : public Engine::Component {
public:
    Engine::Ref<GameController> controller;
    float frameTime = 1.0f / 60.0f;  // seconds: the frame time the runtime is stepped with
    float accuracy = 1.0f;           // 1 aims exactly; lower values scatter the aim
    float maxScatter = 0.12f;        // world units of scatter at accuracy 0
    std::uint32_t seed = 1;
    // Where to aim for a rule; by default the centre of its field.
    std::function<glm::vec2(const RuleInfo&)> chooseTarget;
    // Heard for every planned throw (aim point, planned landing).
    std::function<void(const glm::vec2& aim, const glm::vec3& landing)> onPlanned;

    int ThrowsPlanned() const { return planned; }

protected:
    void Start() override { random.seed(seed); }
    void Update() override;

private:
    std::mt19937 random;
    std::vector<TouchStep> script;
    std::size_t next = 0;
    Engine::Ref<Engine::GameObject> scriptedDart;
    int planned = 0;
};

}  // namespace Darts
