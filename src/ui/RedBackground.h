#pragma once
// The animated match background behind the board. Its clock runs only while
// the match controller animates the background (the round bonus and the end
// of a match) and reaches the shader as "_timeScale"; its particle effects
// play and pause with it. It lays itself out above a UI element and under the
// safe area's top edge ("_yoff") whenever the camera's zoom changes.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Observable.h"

namespace Darts {

class GameController;

class RedBackground : public Engine::Component {
public:
    // Markers at the background quad's top-left and bottom-right corners, children of it.
    Engine::Ref<Engine::GameObject> topLeft, bottomRight;
    // Viewport y (0..1) of the UI element the background sits above; none: the bottom edge.
    std::function<float()> uiMarker;
    // Top inset of the safe area in pixels; none: worked out from the screen's safe area.
    std::function<float()> safeAreaTopEdge;
    std::vector<Engine::Ref<Engine::ParticleEmitter>> particles;
    Engine::Ref<Engine::Renderer> renderer;  // whose material carries "_yoff" and "_timeScale"
    Engine::Ref<GameController> controller;  // whose AnimateBackground it follows
    Engine::Ref<Engine::Camera> cam;         // none: the main camera

    float AnimationClock() const { return clock; }
    bool Animating() const { return animate; }
    // Places and scales the background now.
    void Layout();

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    void SetAnimate(bool on);
    Engine::Camera* Cam() const;

    bool animate = false;
    float clock = 0;
    bool laidOut = false;
    float lastFieldOfView = 0, lastOrthographicSize = 0;
    int lastWidth = 0, lastHeight = 0;
};

}  // namespace Darts
