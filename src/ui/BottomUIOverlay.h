#pragma once
// Keeps a 3D overlay (the strip under the board) at the bottom of the view
// when the camera's field of view changes: it spans the view's full width
// and HEIGHT of its height, 20 pixels above the stage's bottom marker, and
// its `dartomatic` child keeps its starting proportions. The markers and the
// child are objects of the overlay's scene; positions are world units.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Engine {
class Camera;
}

namespace Darts {

class BottomUIOverlay : public Engine::Component {
public:
    static constexpr float HEIGHT = 0.17241379f;  // 5/29 of the view's height
    static constexpr float STAGE_LIFT = 20;       // screen pixels above the stage's bottom

    Engine::Ref<Engine::GameObject> topLeft, bottomRight, stageBottom, dartomatic;
    Engine::Ref<Engine::Camera> cam;  // none: the main camera

protected:
    void Start() override;
    void Update() override;

private:
    float fov = -1;
    float origAspect = 1;
    glm::vec3 origScale{1};
};

}  // namespace Darts
