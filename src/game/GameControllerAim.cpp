// Aiming: placing a dart, dragging it with one finger, reading an upward
// flick as a throw, the finger hint, and removing darts.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/MathUtil.h"
#include "game/GameController.h"
#include "game/Fault.h"
#include "game/Settings.h"
#include "game/ThrowLaunch.h"
#include "support/Tween.h"

namespace Darts {

// Looked up on each call and not kept, so no stale camera is used.
Engine::Camera& GameController::MainCamera() const {
    Engine::Camera* cam = Engine::Camera::Main();
    if (!cam) Fault("GameController: no main camera");
    return *cam;
}

// Creates a dart from a template, makes it the current one and adds it to the end of the list,
// which keeps the darts oldest first.
Dart& GameController::SpawnDart(int index, const glm::vec3& startOffset) {
    if (index < 0 || index >= static_cast<int>(dartTemplates.size()))
        Fault("GameController: no dart template " + std::to_string(index));
    Engine::GameObject* object =
        Engine::Runtime::Current().Templates().Instantiate(dartTemplates[static_cast<std::size_t>(index)], scene());
    Dart* dart = object ? object->GetComponent<Dart>() : nullptr;
    if (!dart) {
        // The object is already in the scene, so it is removed before the fault is raised and
        // leaves no stray behind.
        if (object) scene().DestroyImmediate(*object);
        Fault("GameController: template \"" + dartTemplates[static_cast<std::size_t>(index)] + "\" gives no dart");
    }
    const glm::vec3 p = board->transform().Position() + glm::vec3(0.0f, -0.1f, 0.0f) + startOffset;
    // x and y come from the board, z from the controller itself, so the z of startOffset has no
    // effect. With the board at y = 2 and no offset, the dart is placed at y = 1.9.
    object->transform().SetPosition({p.x, p.y, transform().Position().z});
    object->transform().SetLocalScale(glm::vec3(0.0f));
    object->transform().SetLocalEulerAngles({-10.0f, 0.0f, 0.0f});
    if (ports.ui) dart->hudActive = ports.ui->Active();
    currentDart = dart;
    // Only the newest dart can be grabbed, so the colliders of the one before are dropped.
    dragColliders.clear();
    for (Engine::Collider* c : object->GetComponentsInChildren<Engine::Collider>(true)) dragColliders.emplace_back(c);
    darts.emplace_back(object);
    return *dart;
}

void GameController::ClearDarts(bool immediate) {
    // The loop runs over a list of its own, so anything that changes darts while one is being
    // removed cannot disturb it.
    auto list = std::move(darts);
    darts.clear();
    for (auto& d : list)
        if (d) ClearDart(d.Get(), immediate);
}

void GameController::ClearDart(Engine::GameObject* dart, bool immediate) {
    if (!dart || dart->IsDestroyed()) return;
    if (immediate) {
        scene().DestroyImmediate(*dart);
        return;
    }
    // The dart may be destroyed by other means during the fall, so both callbacks test this
    // reference first.
    Engine::Ref<Engine::GameObject> ref = dart;
    const glm::vec3 start = dart->transform().Position();
    // Not tied to the controller: a dart already falling finishes its fall.
    Engine::AddTo(TweenRx::Tween::Execute(0.0f, 1.0f, DROP_TIME)
                      .DoOnCompleted([ref] {
                          if (ref) ref->scene().Destroy(*ref.Get());
                      })
                      .Subscribe([ref, start](float t) {
                          if (!ref) return;
                          // Computed from the start position, not added up, so the frame rate does
                          // not alter the path. Squaring t makes the fall speed up: at t = 0.5 the
                          // dart is 0.125 lower at half size, at t = 1 it is 0.5 lower and has
                          // shrunk to nothing.
                          ref->transform().SetPosition(start + glm::vec3(0.0f, -0.5f * t * t, 0.0f));
                          ref->transform().SetLocalScale(glm::vec3(1.0f - t));
                      }),
                  *this);
}

// Returns true only in the frame a drag is released. The caller must then look at throwSpeed.x: -1
// is a marker for no throw, left from the touch-down when there was no stroke, or set again when
// the stroke was too slow.
bool GameController::HandleInput() {
    if (ports.ui->IsPresentationRunning()) return false;
    Engine::Camera* cam = &MainCamera();
    const Engine::Input& input = Engine::Runtime::Current().GetInput();
    // A touch that went down on a button or panel is the interface's, not a throw.
    if (input.PointerClaimed() && !isDragging) return false;
    const glm::vec3 w = cam->ScreenToWorldPoint(glm::vec3(input.PointerPosition(), 0.0f));
    Dart* dart = currentDart.Get();

    if (input.PointerDown()) {
        throwSpeed = {-1.0f, -1.0f};
        const Engine::Ray ray{w, glm::vec3(0.0f, 0.0f, 1.0f)};
        isDragging = false;
        // A dart still rising in is below its drag limits: it can be taken only once it is up.
        const bool risen = dart && dart->MainScale() >= 1.0f;
        // A dart that is not fully up gets an empty list, so the touch grabs nothing.
        for (auto& c : risen ? dragColliders : std::vector<Engine::Ref<Engine::Collider>>{}) {
            if (c && c->Raycast(ray, DRAG_RAY_LENGTH)) {
                isDragging = true;
                break;
            }
        }
        lastDragPos = w;
        if (dart) dart->Drag(isDragging);
        throwStartPos = NO_STROKE;
    } else if ((input.PointerHeld() || input.PointerUp()) && isDragging) {
        // The finger's last movement often comes with the release: it is part of the stroke.
        const glm::vec3 d = w - lastDragPos;
        const glm::vec3 planar(d.x, d.y, 0.0f);
        // A step counts as forward when it goes up more than sideways and is not tiny. (0.01,
        // 0.02) counts, (0.02, 0.01) does not, and a finger at rest gives zero and does not
        // either.
        const bool forward = d.y > 0 && d.y > std::abs(d.x) && glm::length(planar) >= MIN_THROW_DELTA;
        if (forward) {
            if (throwStartPos == NO_STROKE) {
                // The stroke is measured from where its first forward step ended: steps reaching y
                // = 0.10, 0.15 and 0.22 give a length of 0.12.
                throwStartPos = w;
                throwTimer = 0;
            }
            jitterCount = 0;
            throwTimer += Engine::Time::DeltaTime();
        } else {
            jitterCount += 1;
            // One stray frame is forgiven, as the next forward step resets the count. A second in
            // a row drops the stroke, and a later forward step starts a new one with the timer at
            // 0.
            if (jitterCount >= JITTER_THRESHOLD) throwStartPos = NO_STROKE;
        }
        if (dart) {
            Engine::Transform& t = dart->transform();
            const glm::vec3 pos = t.Position();
            const float by = board->transform().Position().y;
            // The dart follows the finger's movement, not its position. With the board at y = 2
            // and limits of 0.5 below and 0.2 above, y stays within 1.5 to 2.2. The limits must
            // not be negative, since std::clamp needs its low bound no higher than its high one.
            t.SetPosition({std::clamp(pos.x + planar.x, -dragLimitX, dragLimitX),
                           std::clamp(pos.y + planar.y, by - dragBelowBoard, by + dragAboveBoard), pos.z});
        }
        // Keeps the finger's place, not the clamped dart's, so a dart held at a limit moves back
        // as soon as the finger turns round.
        lastDragPos = w;
    }

    if (!(input.PointerUp() && isDragging)) return false;
    isDragging = false;
    if (dart) dart->Drag(false);
    if (throwStartPos == NO_STROKE) return true;  // no stroke: no throw, no hint

    // lastDragPos already holds the release position, as the branch above also runs in the release
    // frame.
    const StrokeJudgement stroke = JudgeStroke(lastDragPos - throwStartPos, throwTimer);
    throwSpeed = {stroke.speedValue, stroke.sideValue};
    if (stroke.tooSlow) {
        ports.ui->ShowTooSlowHint();
        LogEvent("too_slow");
        throwSpeed.x = -1.0f;
    }
    return true;
}

// Turns the judged stroke into launch values and throws the current dart. `landed` is called only
// if that dart still exists on landing; without a current dart nothing happens.
void GameController::LaunchCurrentDart(std::function<void(Dart&)> landed) {
    Dart* dart = currentDart.Get();
    if (!dart) return;
    const LaunchValues launch = LaunchFor(throwSpeed.x, throwSpeed.y);
    Engine::Ref<Dart> thrown = dart;
    dart->Throw(launch.angleX, launch.angleY, launch.v0, [thrown, landed = std::move(landed)] {
        if (thrown) landed(*thrown);
    });
}

void GameController::AimStep() {
    if (isTimeOut) {
        SetState(State::END);
        return;
    }
    if (HandleInput()) {
        if (throwSpeed.x == -1.0f) return;  // the dart stays where it was dragged
        // A dart still in the air when the match ends (it was left) scores nothing.
        LaunchCurrentDart([this](Dart& dart) {
            if (CurrentState.Value() == State::THROW) EvaluateThrow(dart);
        });
        // Must follow the launch in the same frame, because the landing handler scores a dart only
        // while the state is THROW.
        SetState(State::THROW);
        PlaySound(PickSound(throwSounds));
        return;
    }
    if (isDragging) {
        if (isHelpRunning) {
            ports.ui->ShowFingerHelp(false, glm::vec3(0.0f));
            isHelpRunning = false;
        }
        helpTimer = 0;
    } else {
        helpTimer += Engine::Time::DeltaTime();
        // The flag lets the hint appear once per wait; a drag takes it away and starts the three
        // seconds afresh.
        if (helpTimer >= HELP_DELAY && !isHelpRunning && currentDart) {
            isHelpRunning = true;
            ports.ui->ShowFingerHelp(true, currentDart->transform().Position());
        }
    }
}

// Unlike AimStep, this leaves the state alone, so SYNC_GAME goes on while a dart flies and its
// landing is evaluated whatever the state is by then.
void GameController::SyncAimStep() {
    if (HandleInput() && throwSpeed.x != -1.0f) {
        LaunchCurrentDart([this](Dart& dart) { EvaluateSyncThrow(dart); });
        PlaySound(PickSound(throwSounds));
        return;
    }
    Dart* dart = currentDart.Get();
    // Not flying is not enough for the hint: the dart must also be at z below -1, so -2 qualifies
    // and -0.5 does not.
    const bool resting = dart && !dart->IsFlying() && dart->transform().Position().z < -1.0f;
    if (resting && !isDragging) {
        helpTimer += Engine::Time::DeltaTime();
        if (helpTimer >= HELP_DELAY && !isHelpRunning) {
            isHelpRunning = true;
            ports.ui->ShowFingerHelp(true, dart->transform().Position());
        }
    } else {
        // A missing, flying or dragged dart, or one past that depth, restarts the wait and hides a
        // hint already showing.
        helpTimer = 0;
        if (isHelpRunning) {
            ports.ui->ShowFingerHelp(false, glm::vec3(0.0f));
            isHelpRunning = false;
        }
    }
}

}  // namespace Darts
