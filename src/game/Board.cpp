/*
 * Lays out the board's highlight fields, works out where each field lies, and lights, fades or
 * flashes them. Awake has to run first: it looks up the scene objects and clones four ring
 * templates into lists with one highlight per segment, which Field then indexes. SetHighlight and
 * ClearHighlight follow the rule's target, while ShowHit and UpdateState flash fields for a local
 * or a remote hit. Scoring is left to EvaluateHit, which gets the dart's position relative to the
 * board.
 */
#include "game/Board.h"
#include "game/Fault.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/SceneNames.h"
#include "rules/RuleDraw.h"
#include "support/Tween.h"

namespace Darts {

namespace {

// Taken from the score table, so the lists built in Awake have one entry per score.
constexpr int SEGMENTS = static_cast<int>(BOARD_SCORES.size());

template <class T>
T& Required(Engine::GameObject& board, std::string_view name) {
    // A missing child and a child without the wanted component are reported alike, by the child's
    // name. Callers dereference the result at once, so a broken scene has to stop here.
    Engine::GameObject* child = board.FindChild(name);
    T* c = child ? child->GetComponent<T>() : nullptr;
    if (!c) Fault("Board: missing \"" + std::string(name) + "\"");
    return *c;
}

}  // namespace

void Board::Awake() {
    Engine::GameObject& self = gameObject();
    bullseye = &Required<BoardHighlight>(self, SceneNames::BULLSEYE);
    bullseyeRing = &Required<BoardHighlight>(self, SceneNames::BULLSEYE_RING);
    fieldInnerRef = &Required<BoardHighlight>(self, SceneNames::FIELD_INNER);
    fieldOuterRef = &Required<BoardHighlight>(self, SceneNames::FIELD_OUTER);
    field2xRef = &Required<BoardHighlight>(self, SceneNames::FIELD_2X);
    field3xRef = &Required<BoardHighlight>(self, SceneNames::FIELD_3X);
    fieldScore = &Required<Engine::TextMesh>(self, SceneNames::FIELD_SCORE);
    particlesBullseye = &Required<Engine::ParticleEmitter>(self, SceneNames::PARTICLES_BULLSEYE);

    fieldScore->text = "";
    const std::pair<List*, Engine::Ref<BoardHighlight>*> lists[] = {
        {&fieldsInner, &fieldInnerRef}, {&fieldsOuter, &fieldOuterRef}, {&fields2x, &field2xRef}, {&fields3x, &field3xRef}};
    for (auto [list, ref] : lists) {
        // Sized before filling, because the entries below are written by index. The scene's own
        // object serves as segment 0 and only the other 19 are cloned.
        list->assign(SEGMENTS, {});
        (*list)[0] = *ref;
        Engine::Transform& src = (*ref)->transform();
        for (int i = 1; i < SEGMENTS; ++i) {
            Engine::GameObject& copy = scene().Instantiate(src.gameObject(), src.Parent());
            copy.SetName(src.gameObject().Name() + " " + std::to_string(i));
            copy.transform().SetLocalPosition(src.LocalPosition());
            copy.transform().SetLocalScale(src.LocalScale());
            // With 20 segments each step is 18 degrees, so copy 5 stands at 90 degrees.
            // GetFieldPosition uses the same step and direction; change both together.
            copy.transform().SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(i) * 360.0f / SEGMENTS});
            // Copies wait inactive until BoardHighlight::Prepare switches them on at their first
            // fade-in or hit.
            copy.SetActive(false);
            (*list)[i] = copy.GetComponent<BoardHighlight>();
        }
    }
}

Board::HitInfo Board::Evaluate(const glm::vec3& pos, bool outsideScreen) const {
    // Only the board's position is taken off; a rotation or scale of the board does not enter the
    // result.
    return EvaluateHit(pos - transform().Position(), outsideScreen, Geometry());
}

void Board::ShowHit(const HitInfo& h) {
    switch (h.target) {
        case Target::RING_INNER:
        case Target::RING_OUTER:
        case Target::MULTIPLY_2:
        case Target::MULTIPLY_3:
            if (BoardHighlight* field = Field(h.target, h.number)) field->SetHit();
            break;
        case Target::SINGLEBULL: bullseyeRing->SetHit(); break;
        case Target::DOUBLEBULL: bullseye->SetHit(); break;
        default: break;  // a miss flashes nothing
    }
    // A triple scores 60 only on the 20, so the score is enough to recognise it.
    if (h.target == Target::DOUBLEBULL || (h.target == Target::MULTIPLY_3 && h.score == 60)) particlesBullseye->Play();
}

glm::vec3 Board::GetFieldPosition(Target target, int number, bool withOffset) const {
    // Stays 0 for the bulls and other targets without a ring, which puts them at the centre
    // whatever the number.
    float r = 0.0f;
    switch (target) {
        case Target::MULTIPLY_2: r = (radius2.x + radius2.y) / 2.0f; break;
        // The single rings have no radii of their own: the inner one fills the gap between outer
        // bull and triple, the outer one the gap between triple and double.
        case Target::RING_INNER: r = (radiusBullseye.y + radius3.x) / 2.0f; break;
        case Target::MULTIPLY_3: r = (radius3.x + radius3.y) / 2.0f; break;
        case Target::RING_OUTER: r = (radius3.y + radius2.x) / 2.0f; break;
        default: break;
    }
    // 18 degrees per segment, turned into radians: number 5 gives 90 degrees, so x is about 0 and
    // y is r.
    const float angle = static_cast<float>(number) * 18.0f * 3.14159265358979f / 180.0f;
    glm::vec3 p(r * std::cos(angle), r * std::sin(angle), FIELD_Z);
    if (!withOffset) return p;
    switch (target) {
        case Target::SINGLEBULL: p.x += 0.05f; break;
        case Target::DOUBLEBULL:
        case Target::MULTIPLY_2:
        case Target::MULTIPLY_3: p.x += 0.04f; break;
        default: break;
    }
    // Keeps the label from going too far right: an x of 0.19 on a double becomes 0.23 with its
    // offset and is cut to 0.2. The limit applies to the single rings too, though they get no
    // offset.
    p.x = std::min(p.x, 0.2f);
    return p;
}

const Board::List* Board::ListOf(Target ring) const {
    switch (ring) {
        case Target::RING_INNER: return &fieldsInner;
        case Target::RING_OUTER: return &fieldsOuter;
        case Target::MULTIPLY_2: return &fields2x;
        case Target::MULTIPLY_3: return &fields3x;
        default: return nullptr;
    }
}

BoardHighlight* Board::Field(Target ring, int index) const {
    const List* list = ListOf(ring);
    // Null covers a target without a ring list as well as an index outside 0 to 19. Callers decide
    // what that means: the hit flashes ignore it, SetHighlight treats it as a fault.
    if (!list || index < 0 || index >= static_cast<int>(list->size())) return nullptr;
    return (*list)[static_cast<std::size_t>(index)].Get();
}

void Board::ForEachHighlight(const std::function<void(BoardHighlight&)>& f) const {
    if (auto* b = bullseye.Get()) f(*b);
    if (auto* b = bullseyeRing.Get()) f(*b);
    for (const List* list : {&fieldsInner, &fieldsOuter, &fields2x, &fields3x})
        for (const auto& ref : *list)
            if (auto* b = ref.Get()) f(*b);
}

void Board::SetHighlight(int numberIndex, Target target, int step) {
    // Stored before the switch, so CurrentHitInfo also reflects a call with NONE.
    currentHitInfo = {numberIndex, target, step, 0, false, false, 0};
    switch (target) {
        case Target::RING_INNER:
        case Target::RING_OUTER:
        case Target::MULTIPLY_2:
        case Target::MULTIPLY_3: {
            BoardHighlight* field = Field(target, numberIndex);
            if (!field) Fault("Board: no segment " + std::to_string(numberIndex) + " to highlight");
            field->SetActive(true);
            break;
        }
        case Target::SINGLEBULL: bullseyeRing->SetActive(true); break;
        case Target::DOUBLEBULL: bullseye->SetActive(true); break;
        case Target::NONE:
            // Fields that are not lit return at once from SetActive, so only the lit ones start a
            // fade.
            ForEachHighlight([](BoardHighlight& b) { b.SetActive(false); });
            // Stops a label that is still growing. The early return leaves currentHighlightPos at
            // the last target shown.
            labelSeq.Dispose();
            fieldScore->text = "";
            return;
        default: break;  // ANY lights nothing but still shows the label
    }
    // The field's own centre in world space, without the label offset; ScoreWorldPos returns it.
    currentHighlightPos = transform().Position() + GetFieldPosition(target, numberIndex, false);
    Engine::TextMesh* label = fieldScore.Get();
    label->transform().SetLocalPosition(GetFieldPosition(target, numberIndex, true));
    // A negative step becomes a huge index through the cast, so at() throws for it just as for a
    // step past the end.
    label->text = "+" + std::to_string(Rules::BONUS_SCORES.at(static_cast<std::size_t>(step)));
    label->transform().SetLocalScale(glm::vec3(0.0f));
    Engine::Ref<Engine::TextMesh> ref = label;
    // Growth follows the square of t: halfway through, the label has a quarter of its size. The
    // Ref is checked because the label may be gone before the tween ends.
    labelSeq = TweenRx::Tween::Execute(0.0f, 1.0f, LABEL_GROW_TIME).Subscribe([ref](float t) {
        if (ref) ref->transform().SetLocalScale(glm::vec3(t * t));
    });
}

void Board::ClearHighlight(int numberIndex, Target target) {
    // Touches neither the label nor currentHitInfo; SetHighlight with NONE resets those.
    switch (target) {
        case Target::MULTIPLY_2:
        case Target::MULTIPLY_3:
            if (BoardHighlight* field = Field(target, numberIndex)) field->SetActive(false);
            break;
        case Target::SINGLEBULL: bullseyeRing->SetActive(false); break;
        case Target::DOUBLEBULL: bullseye->SetActive(false); break;
        default: break;
    }
}

void Board::UpdateState(const BoardUpdate& update) {
    switch (update.target) {
        case Target::RING_INNER:
        case Target::RING_OUTER:
        case Target::MULTIPLY_2:
        case Target::MULTIPLY_3:
            // The number comes from the other player's device: an index off the board flashes nothing.
            if (BoardHighlight* field = Field(update.target, update.number)) field->SetHit();
            break;
        case Target::SINGLEBULL: bullseyeRing->SetHit(); break;
        case Target::DOUBLEBULL: bullseye->SetHit(); break;
        default: break;
    }
}

}  // namespace Darts
