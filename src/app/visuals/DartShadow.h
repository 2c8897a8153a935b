#pragma once
// The soft shadow a dart throws on the board: a dark blob stretched from
// where the light puts the tip's shadow to where it puts the tail's. It
// fades in as the dart nears the board, so a stuck dart stands out from the
// face although the camera looks straight at it.
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Darts::Visuals {

class DartShadow : public Engine::Component {
public:
    float length = 0.03f;       // the dart's length at scale 1
    float width = 0.011f;       // the blob's width at scale 1
    float maxAlpha = 0.5f;
    float fadeDistance = 0.8f;  // in front of the board where the shadow has faded out
    glm::vec3 lightDirection{0.35f, -0.45f, 0.82f};
    float boardZ = 0.0f;

    Engine::GameObject* ShadowObject() const { return shadow_.Get(); }

protected:
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::GameObject> shadow_;
};

}  // namespace Darts::Visuals
