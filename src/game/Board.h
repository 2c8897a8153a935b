#pragma once
// The dartboard: scores the resting point of a dart (through EvaluateHit),
// shows the current rule's target field with a floating bonus label, and
// flashes the field that was hit. Ring radii come from the scene document.
#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "game/BoardHighlight.h"
#include "game/HitEvaluation.h"
#include "game/HitInfo.h"
#include "rules/BoardTarget.h"

namespace Darts {

// A field flashed on behalf of the other player of a real-time match.
struct BoardUpdate {
    std::int32_t number = 0;
    BoardTarget target = BoardTarget::NONE;
};

class Board : public Engine::Component {
public:
    using Target = BoardTarget;
    using HitInfo = BoardHitInfo;

    static constexpr float FIELD_Z = -0.3f;        // world units: field positions float this far in front of the face
    static constexpr float LABEL_GROW_TIME = 0.2f;  // seconds
    static const std::array<int, 20>& Scores() { return BOARD_SCORES; }
    static int GetSegmentScore(int index) { return Darts::GetSegmentScore(index); }

    // Scene configuration: distances from the centre in the board plane, in
    // world units, growing in this order (see BoardGeometry).
    glm::vec2 radiusBullseye{0.0f};  // x: bullseye, y: outer bull
    glm::vec2 radius3{0.0f};         // triple ring inner, outer
    glm::vec2 radius2{0.0f};         // double ring inner, outer
    float boardRadius = 0;           // the whole board, for the outside-board test

    BoardGeometry Geometry() const { return {radiusBullseye, radius3, radius2, boardRadius}; }
    // The hit of a dart resting at world point `pos`; shows nothing.
    HitInfo Evaluate(const glm::vec3& pos, bool outsideScreen) const;
    // Flashes the field of `hit` and plays the bull particles on a bullseye or a triple 20.
    void ShowHit(const HitInfo& hit);
    // The centre of a field in world units relative to the board's position (segment
    // `number`, angles counter-clockwise from 3 o'clock); withOffset: where its bonus label goes.
    glm::vec3 GetFieldPosition(Target target, int number, bool withOffset) const;
    void SetHighlight(int numberIndex, Target target, int step);
    void ClearHighlight(int numberIndex, Target target);
    void UpdateState(const BoardUpdate& update);

    const HitInfo& CurrentHitInfo() const { return currentHitInfo; }
    glm::vec3 ScoreWorldPos() const { return currentHighlightPos; }

    // The field highlights by ring and segment index, and the bulls.
    BoardHighlight* Field(Target ring, int index) const;
    BoardHighlight* Bullseye() const { return bullseye.Get(); }
    BoardHighlight* BullseyeRing() const { return bullseyeRing.Get(); }
    Engine::TextMesh* FieldScore() const { return fieldScore.Get(); }
    Engine::ParticleEmitter* ParticlesBullseye() const { return particlesBullseye.Get(); }

protected:
    void Awake() override;

private:
    using List = std::vector<Engine::Ref<BoardHighlight>>;
    const List* ListOf(Target ring) const;
    void ForEachHighlight(const std::function<void(BoardHighlight&)>& f) const;

    Engine::Ref<BoardHighlight> bullseye, bullseyeRing;
    Engine::Ref<BoardHighlight> fieldInnerRef, fieldOuterRef, field2xRef, field3xRef;
    Engine::Ref<Engine::TextMesh> fieldScore;
    Engine::Ref<Engine::ParticleEmitter> particlesBullseye;
    List fieldsInner, fieldsOuter, fields2x, fields3x;

    HitInfo currentHitInfo{0, Target::NONE, 0, 0, false, false, 0};
    glm::vec3 currentHighlightPos{0.0f};
    Engine::Rx::Subscription labelSeq;
};

}  // namespace Darts
