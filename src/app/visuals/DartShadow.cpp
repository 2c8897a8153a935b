/*
 * Keeps a flat quad on the board where the light throws the dart's shadow. Start makes the quad as
 * an object of its own, and LateUpdate places, stretches and fades it from the dart's transform.
 * Since it is no child of the dart, the disable and destroy hooks hide and remove it.
 */
#include "app/visuals/DartShadow.h"

#include <algorithm>
#include <cmath>

#include "app/visuals/BoardVisuals.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"

namespace Darts::Visuals {

void DartShadow::Start() {
    Engine::GameObject& s = scene().CreateObject("DartShadow");
    static const auto quad = BuildQuadMesh(1, 1, 0);
    auto& r = s.AddComponent<Engine::MeshRenderer>(quad, ShadowMaterial(maxAlpha));
    r.sortingOrder = -1;
    shadow_ = &s;
    LateUpdate();
}

void DartShadow::LateUpdate() {
    Engine::GameObject* s = shadow_.Get();
    if (!s) return;
    const glm::vec3 tip = transform().Position();
    const float scale = transform().LossyScale().z;
    const glm::vec3 tail = transform().TransformPoint({0, 0, -length});
    const float dist = std::max(0.0f, boardZ - tip.z);
    // With the defaults, a tip 0.4 in front of the board gives 0.5, so the alpha is 0.25.
    const float fade = 1.0f - std::clamp(dist / fadeDistance, 0.0f, 1.0f);
    if (fade <= 0.0f || scale <= 0.0f) {
        s->SetActive(false);
        return;
    }
    s->SetActive(true);
    // Where the light carries a point onto the board plane.
    const glm::vec3 l = glm::normalize(lightDirection);
    // Slides p along the light to boardZ: from 0.1 in front, the defaults shift it by about 0.043
    // in x and -0.055 in y. l.z must not be zero.
    auto onBoard = [&](const glm::vec3& p) { return glm::vec2(p) + glm::vec2(l) * ((boardZ - p.z) / l.z); };
    const glm::vec2 a = onBoard(tip), b = onBoard(tail);
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    const float w = width * scale;
    const glm::vec2 mid = (a + b) * 0.5f;
    s->transform().SetPosition({mid, boardZ - 0.0005f});
    s->transform().SetLocalEulerAngles({0, 0, len > 1e-6f ? std::atan2(d.y, d.x) * 57.29578f : 0.0f});
    s->transform().SetLocalScale({len + w * 1.4f, w * 1.4f, 1});
    if (auto* r = s->GetComponent<Engine::MeshRenderer>())
        r->GetMaterial().SetColor("_BaseColor", {1, 1, 1, maxAlpha * fade});
}

void DartShadow::OnDisable() {
    if (Engine::GameObject* s = shadow_.Get()) s->SetActive(false);
}

void DartShadow::OnDestroy() {
    if (Engine::GameObject* s = shadow_.Get()) scene().Destroy(*s);
}

}  // namespace Darts::Visuals
