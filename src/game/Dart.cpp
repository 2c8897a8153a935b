/*
 * Moves a dart from its rise into view through a computed flight to its landing, or replays states
 * received for it. Throw sets the start, velocity and timer, and Update then derives each position
 * from them by formula rather than by adding up steps. The board plane is z = 0 and darts fly
 * towards it from negative z. UpdateState feeds the replay through ApplyUpdate. Scale has two
 * factors, mainScale from the rise or the replay and perspectiveScale from the distance, which
 * Update multiplies.
 */
#include "game/Dart.h"
#include "game/Fault.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/time/Clock.h"
#include "game/SceneNames.h"
#include "support/Tween.h"

namespace Darts {

namespace {
glm::vec3 Gravity() { return {0.0f, -Dart::GRAVITY, 0.0f}; }
}  // namespace

void Dart::Awake() {
    grabber = gameObject().FindChild(SceneNames::DART_GRABBER);
    if (Engine::GameObject* t = gameObject().FindChild(SceneNames::DART_TRAIL)) trail = t->GetComponent<Engine::TrailRenderer>();
    renderParent = gameObject().FindChild(SceneNames::DART_RENDER_PARENT);
    if (!grabber || !trail || !renderParent) {
        Fault(std::string("Dart: missing \"") +
              std::string(!grabber ? SceneNames::DART_GRABBER
                                   : !trail ? SceneNames::DART_TRAIL : SceneNames::DART_RENDER_PARENT) +
              "\"");
    }
    trail->emitting = false;
    allowGrabber = true;
    updates.clear();
    renderers.clear();
    // Collected once for SetTransparent and SetAlpha; a renderer added under this parent later is
    // not covered.
    for (Engine::Renderer* r : renderParent->GetComponentsInChildren<Engine::Renderer>(true)) renderers.emplace_back(r);
}

void Dart::Start() {
    // Such a dart is full size at once, without the rise and without following hudActive.
    if (DoBlockStart) {
        mainScale = 1;
        return;
    }
    if (!hudActive.IsEmpty()) {
        // Showing the HUD brings the grabber back only while allowGrabber holds, so a thrown dart
        // does not get it again.
        Engine::AddTo(hudActive.Subscribe([this](bool active) {
                          if (!active) {
                              ShowGrabber(false);
                          } else if (allowGrabber) {
                              ShowGrabber(true);
                          }
                      }),
                      *this);
    }
    const glm::vec3 p = transform().Position();
    const glm::vec3 s = p + glm::vec3(0.0f, -0.5f, 0.0f);
    Engine::Ref<Dart> self = this;
    riseIn = TweenRx::Tween::Execute(0.0f, 1.0f, RISE_TIME).Subscribe([self, p, s](float t) {
        if (!self) return;
        // Halfway in time t * t is 0.25, so the dart is still 0.375 below its place and a quarter
        // of its size.
        if (self->riseMoves) self->transform().SetPosition(s + (p - s) * (t * t));
        self->mainScale = t * t;
    });
}

void Dart::ShowGrabber(bool show) {
    if (grabber) grabber->SetActive(show);
}

glm::vec3 Dart::LandingPoint(const glm::vec3& start, float angleX, float angleY, float v0, float zDist) {
    const float ax = angleX * Engine::Math::DEG2RAD, ay = angleY * Engine::Math::DEG2RAD;
    const glm::vec3 dir = v0 * glm::vec3(std::cos(ax) * std::sin(ay), std::sin(ax), std::cos(ax) * std::cos(ay));
    // Time to cover zDist along z, so dir.z must not be 0. With both angles 0, v0 = 5 and zDist =
    // 2, T is 0.4 and the dart drops 0.08 * GRAVITY. Update uses the same formula; keep them alike
    // or the prediction and the flight part ways.
    const float T = zDist / dir.z;
    return start + dir * T + Gravity() * 0.5f * T * T;
}

void Dart::Throw(float angleX, float angleY, float v0) {
    // Written as a negation so that NaN is refused along with zero and negative distances. Update
    // divides by velocities and distances that rest on it.
    if (!(zDist > 0)) Fault("Dart: no throw distance (zDist) from the scene");
    hitCallback = nullptr;
    allowGrabber = false;
    ShowGrabber(false);
    if (trail && !DoBlockStart) trail->emitting = true;
    // A dart thrown while still rising in must not be pulled back by the rise,
    // but it still grows to its full size.
    riseMoves = false;
    // A start of exactly zero counts as not set and is replaced by the present position; any other
    // value given beforehand is kept.
    if (startPos == glm::vec3(0.0f)) startPos = transform().Position();
    lastPos = startPos;
    const float ax = angleX * Engine::Math::DEG2RAD, ay = angleY * Engine::Math::DEG2RAD;
    throwDir = v0 * glm::vec3(std::cos(ax) * std::sin(ay), std::sin(ax), std::cos(ax) * std::cos(ay));
    timer = 0;
    isFlying = true;
    zAngle = 0;
}

void Dart::Throw(float angleX, float angleY, float v0, std::function<void()> callback) {
    Throw(angleX, angleY, v0);
    // Stored after the inner Throw, which clears the callback.
    hitCallback = std::move(callback);
}

void Dart::Update() {
    const float dt = Engine::Time::DeltaTime();
    Engine::Transform& tr = transform();
    if (isFlying) {
        timer += dt * FLIGHT_CLOCK;
        const glm::vec3 p = startPos + throwDir * timer + Gravity() * 0.5f * timer * timer;
        const float T = zDist / throwDir.z;
        // The exact point at time T, so where the dart lands does not depend on the frame length.
        const glm::vec3 h = startPos + throwDir * T + Gravity() * 0.5f * T * T;
        // Holds the dart at the board plane when a long frame carries it past z = 0.
        const glm::vec3 pos(p.x, p.y, std::min(0.0f, p.z));
        tr.SetPosition(pos);
        zAngle += dt * 360.0f;
        // The nose follows the last step of the path, with a tilt of 5 degrees and a spin of one
        // turn per second. A frame that overshoots the plane keeps the previous rotation.
        if (p.z <= 0.0f) {
            tr.SetRotation(Engine::Math::LookRotation(pos - lastPos) * Engine::Math::AngleAxis(5.0f, {1, 0, 0}) *
                           Engine::Math::AngleAxis(-zAngle, {0, 0, 1}));
        }
        // Taken before the lift at the end of Update is added, so the lift does not bend the
        // heading.
        lastPos = pos;
        if (pos.z >= 0.0f) {
            tr.SetPosition(h);
            isFlying = false;
            // The trail is the flight's: a landed dart that is cleared falls without one.
            if (trail) trail->emitting = false;
            if (hitCallback) {
                // Moved out before the call, so the callback can start a new throw with its own
                // callback without losing it, and runs only once per throw.
                auto cb = std::move(hitCallback);
                hitCallback = nullptr;
                cb();
                // The callback may have destroyed the dart, and the code below still uses its
                // transform.
                if (IsDestroyed()) return;
            }
        }
    }
    const float c = zDist > 0 ? std::clamp(-tr.Position().z, 0.0f, zDist) / zDist : 0.0f;
    // With zDist = 2, a dart at z = -2 is drawn 5 times its size, at z = -1 3 times, and on the
    // board at its plain size.
    perspectiveScale = 1.0f + 4.0f * c;
    tr.SetLocalScale(glm::vec3(perspectiveScale * mainScale));
    // The sine is 0 at both ends and greatest halfway, so the arc neither shifts the throw nor the
    // landing. It does not pile up, because the next frame starts again from startPos.
    if (isFlying) tr.SetPosition(tr.Position() + glm::vec3(0.0f, 1.0f, 0.0f) * std::sin(c * Engine::Math::PI) * MAX_LIFT);
}

void Dart::Drag(bool b) {
    if (b) {
        ShowGrabber(false);
    } else if (allowGrabber) {
        ShowGrabber(true);
    }
}

void Dart::SetTutorialPos(const glm::vec3& pos) {
    ShowGrabber(false);
    transform().SetPosition(pos);
}

void Dart::SetTutorial(bool) {
    allowGrabber = true;
    ShowGrabber(true);
}

void Dart::SetTransparent(bool b) {
    for (auto& r : renderers)
        if (r) r->SetSharedMaterial(b ? transparentMaterial : defaultMaterial);
}

void Dart::SetAlpha(float a) {
    for (auto& r : renderers) {
        if (!r) break;
        // Uses the renderer's own material copy, so other objects sharing the material do not fade
        // with this dart.
        Engine::Material& m = r->GetMaterial();
        const glm::vec4 c = m.GetColor("_BaseColor");
        m.SetColor("_BaseColor", glm::vec4(glm::vec3(c), a));
    }
}

void Dart::UpdateState(const glm::vec3& pos, float scale, const glm::vec3& angles, std::uint8_t state, float t,
                       const glm::vec3& offset) {
    // Stops the previous replay, which would otherwise go on writing the transform next to the new
    // one.
    interpolation.Dispose();
    updates.push_back({pos + offset, scale, angles, static_cast<float>(Engine::Time::GameTime()), state, t});
    if (updates.size() > MAX_UPDATES) updates.pop_front();
    // A single state only waits here; movement needs a pair.
    if (updates.size() < 2) return;
    const StateUpdate a = updates[updates.size() - 2];
    const StateUpdate b = updates.back();
    // Playback runs one state behind. With states arriving at 1.0 s and 1.1 s, the second call
    // puts the dart at the first state and takes the next 0.1 s to reach the second.
    ApplyUpdate(a);
    // Captures copies, since the queue may drop these entries while the tween still runs.
    auto lerp = [a, b](float k) {
        StateUpdate u;
        u.pos = Engine::Math::Lerp(a.pos, b.pos, k);
        u.angles = Engine::Math::Lerp(a.angles, b.angles, k);
        u.scale = Engine::Math::Lerp(a.scale, b.scale, k);
        u.state = a.state;
        u.timer = Engine::Math::Lerp(a.timer, b.timer, k);
        return u;
    };
    // Measured by arrival on this device's game clock, not by the t sent along.
    const float duration = b.time - a.time;
    if (duration <= 0) {
        // Two states in one frame: there is nothing to interpolate, the newer one holds.
        ApplyUpdate(lerp(1.0f));
        return;
    }
    Engine::Ref<Dart> self = this;
    interpolation = TweenRx::Tween::Execute(0.0f, 1.0f, duration).Subscribe([self, lerp](float k) {
        if (self && k > 0) self->ApplyUpdate(lerp(k));
    });
}

void Dart::ApplyUpdate(const StateUpdate& u) {
    if (IsDestroyed()) return;
    // An own dart ignores states 0 and 1 and keeps its local movement; from state 2 on it follows
    // the updates too.
    if (u.state < 2 && IsOwn) return;
    transform().SetPosition(u.pos);
    transform().SetLocalEulerAngles(u.angles);
    // Only stored here; Update combines it with the perspective and sets the actual scale.
    mainScale = u.scale;
}

}  // namespace Darts
