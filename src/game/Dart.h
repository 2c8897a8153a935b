#pragma once
// One dart: rises in, is dragged while aiming, and once thrown flies a
// ballistic path in closed form, faking depth by its scale, until it lands
// exactly where the path crosses the board plane. It can also be driven by
// the state updates of a remote player.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Effects.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Observable.h"

namespace Darts {

class Dart : public Engine::Component {
public:
    static constexpr float GRAVITY = 9.81f;       // world units per second squared, along -y
    static constexpr float FLIGHT_CLOCK = 0.6f;  // the flight clock runs at 60 % of real time
    static constexpr float RISE_TIME = 0.5f;     // seconds
    static constexpr float MAX_LIFT = 0.04f;     // world units, at mid-flight
    static constexpr std::size_t MAX_UPDATES = 5;

    // One remote update: world position, scale factor, Euler angles in degrees,
    // local clock time in seconds, the sender's state, its flight clock in seconds.
    struct StateUpdate {
        glm::vec3 pos{0.0f};
        float scale = 0;
        glm::vec3 angles{0.0f};
        float time = 0;
        std::uint8_t state = 0;
        float timer = 0;
    };

    // Scene content.
    // World units in z from the throwing plane to the board face; the flight ends there.
    float zDist = 0;
    std::shared_ptr<Engine::Material> defaultMaterial;
    std::shared_ptr<Engine::Material> transparentMaterial;
    // Skips the rise-in (restored or scripted darts) and keeps the trail off.
    bool DoBlockStart = false;
    bool IsOwn = false;
    // The HUD's active flag; set by whoever spawns the dart, before it starts.
    Engine::Rx::Observable<bool> hudActive;

    // Launches the dart: elevation `angleX` and sideways `angleY` in degrees,
    // speed `v0` in world units per second. `hitCallback` runs once, on the main
    // thread, in the frame the dart lands (the dart may destroy itself in it).
    void Throw(float angleX, float angleY, float v0);
    void Throw(float angleX, float angleY, float v0, std::function<void()> hitCallback);
    void Drag(bool b);
    void SetTutorialPos(const glm::vec3& pos);
    void SetTutorial(bool b);
    void EnableGrabber(bool b) { allowGrabber = b; }
    void SetTransparent(bool b);
    void SetAlpha(float a);  // 0..1
    // A remote player's dart: as StateUpdate, `offset` (world units) added to `pos`.
    void UpdateState(const glm::vec3& pos, float scale, const glm::vec3& angles, std::uint8_t state, float timer,
                     const glm::vec3& offset);
    void ApplyUpdate(const StateUpdate& u);

    bool IsFlying() const { return isFlying; }
    bool AllowGrabber() const { return allowGrabber; }
    float MainScale() const { return mainScale; }
    float PerspectiveScale() const { return perspectiveScale; }
    const glm::vec3& StartPos() const { return startPos; }
    const glm::vec3& ThrowDir() const { return throwDir; }
    const std::deque<StateUpdate>& Updates() const { return updates; }
    Engine::GameObject* Grabber() const { return grabber.Get(); }
    Engine::TrailRenderer* Trail() const { return trail.Get(); }
    const std::vector<Engine::Ref<Engine::Renderer>>& Renderers() const { return renderers; }
    // Where a throw from `start` with these launch values (degrees, degrees,
    // world units per second) crosses the board plane `zDist` units further on.
    static glm::vec3 LandingPoint(const glm::vec3& start, float angleX, float angleY, float v0, float zDist);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void ShowGrabber(bool show);

    Engine::Ref<Engine::GameObject> grabber;
    Engine::Ref<Engine::TrailRenderer> trail;
    Engine::Ref<Engine::GameObject> renderParent;
    std::vector<Engine::Ref<Engine::Renderer>> renderers;

    bool isFlying = false;
    glm::vec3 startPos{0.0f};
    float timer = 0;
    glm::vec3 lastPos{0.0f};
    glm::vec3 throwDir{0.0f};
    float zAngle = 0;
    bool allowGrabber = true;
    float mainScale = 0;
    bool riseMoves = true;  // the rise-in places the dart until it is thrown
    float perspectiveScale = 1;
    std::deque<StateUpdate> updates;
    std::function<void()> hitCallback;
    Engine::Rx::Subscription riseIn;
    Engine::Rx::Subscription interpolation;
};

}  // namespace Darts
