/*
 * Refits the overlay only when the field of view differs from the last one handled, by measuring
 * its markers in viewport space and correcting its position and scale.
 */
#include "ui/BottomUIOverlay.h"

#include "engine/render/Camera.h"

namespace Darts {

void BottomUIOverlay::Start() {
    const glm::vec3 s = transform().LocalScale();
    origAspect = s.y != 0 ? s.x / s.y : 1.0f;
    if (Engine::GameObject* d = dartomatic.Get()) origScale = d->transform().LocalScale();
}

void BottomUIOverlay::Update() {
    Engine::Camera* c = cam ? cam.Get() : Engine::Camera::Main();
    // Returning before fov is stored means a missing camera or marker is tried again next frame.
    if (!c || c->fieldOfView == fov || !topLeft || !bottomRight || !stageBottom) return;
    const glm::vec3 tl = c->WorldToViewportPoint(topLeft->transform().Position());
    const glm::vec3 br = c->WorldToViewportPoint(bottomRight->transform().Position());
    glm::vec3 stage = c->WorldToScreenPoint(stageBottom->transform().Position());
    stage.y += STAGE_LIFT;
    const float y = c->ScreenToViewportPoint(stage).y;
    transform().SetPosition(c->ViewportToWorldPoint({0.5f, y - HEIGHT / 2, br.z}));
    glm::vec3 s = transform().LocalScale();
    // Corrects the current scale by the measured span: markers covering 0.8 of the width multiply
    // it by 1.25.
    if (br.x != tl.x) s.x *= 1.0f / (br.x - tl.x);
    if (tl.y != br.y) s.y *= HEIGHT / (tl.y - br.y);
    transform().SetLocalScale(s);
    fov = c->fieldOfView;
    if (Engine::GameObject* d = dartomatic.Get()) {
        const float aspect = s.y != 0 ? s.x / s.y : 1.0f;
        // Cancels the parent's stretch: if its aspect doubles, the child's x scale halves.
        d->transform().SetLocalScale({origScale.x * origAspect / aspect, origScale.y, origScale.z});
    }
}

}  // namespace Darts
