/*
 * Builds the backdrop of a match inside the given scene: a light read from the document, a wide
 * red quad behind the board, and embers just in front of that quad. The quad's object is the
 * parent of two corner markers and the ember emitter, so moving it moves them too. The background
 * component goes on last, because it is linked to the markers, the renderer and the emitter made
 * before it. The scene keeps the objects; the caller gets only a pointer to that component.
 */
#include "app/visuals/MatchSurroundings.h"

#include "app/visuals/BoardVisuals.h"
#include "app/visuals/MatchDressing.h"
#include "engine/core/Scene.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Effects.h"
#include "engine/render/Light.h"
#include "game/GameController.h"
#include "engine/core/ComponentFactory.h"
#include "engine/core/SceneDocument.h"
#include "ui/RedBackground.h"

namespace Darts::Visuals {

namespace {
constexpr float BACKGROUND_HEIGHT = 1.0f;
constexpr float BACKGROUND_WIDTH = 4.0f;  // wide enough for any window shape
constexpr float BACKGROUND_Z = 1.0f;      // behind the board, in front of the far plane
}  // namespace

namespace {

// Names the one component type and the three properties that the template may set. The light's
// direction is left out because the code sets it itself.
void RegisterSurroundings(Engine::ComponentFactory& f) {
    f.Register<Engine::Light>("Light")
        .Property("color", &Engine::Light::color)
        .Property("intensity", &Engine::Light::intensity)
        .Property("ambient", &Engine::Light::ambient);
}

}  // namespace

Surroundings AddMatchSurroundings(Engine::Scene& scene, const Engine::SceneDocument& document,
                                  GameController& controller) {
    Surroundings out;

    Engine::ComponentFactory types;
    RegisterSurroundings(types);
    // The light's colours come from the document; its direction is the one the dart shadows use too.
    Engine::GameObject& light = document.Instantiate("Light", scene, nullptr, types, nullptr);
    // Set after the template is instantiated, so it replaces whatever rotation the template gave.
    light.transform().SetRotation(Engine::Math::LookRotation(LIGHT_DIRECTION));

    Engine::GameObject& bg = scene.CreateObject("RedBackground");
    bg.transform().SetPosition({0, 0, BACKGROUND_Z});
    auto material = std::make_shared<Engine::Material>("Background", "red-background");
    material->SetColor("_BaseColor", {0.72f, 0.06f, 0.08f, 1});
    material->SetColor("_ColorDark", {0.20f, 0.01f, 0.03f, 1});
    material->SetColor("_Center", {0.5f, 0.5f, 0, 0});
    // Width over height, here 4 / 1 = 4, taken from the same constants as the quad so that the two
    // cannot drift apart.
    material->SetFloat("_Aspect", BACKGROUND_WIDTH / BACKGROUND_HEIGHT);
    material->renderQueue = 1000;
    // With no depth written, the quad cannot hide what is drawn after it, whatever its z.
    material->depthWrite = false;
    auto& quad = bg.AddComponent<Engine::MeshRenderer>(BuildQuadMesh(BACKGROUND_WIDTH, BACKGROUND_HEIGHT), material);
    Engine::GameObject& tl = scene.CreateObject("TopLeft", &bg.transform());
    // Opposite corners of the quad, at (-2, 0.5) and (2, -0.5) from its centre.
    tl.transform().SetLocalPosition({-BACKGROUND_WIDTH / 2, BACKGROUND_HEIGHT / 2, 0});
    Engine::GameObject& br = scene.CreateObject("BottomRight", &bg.transform());
    br.transform().SetLocalPosition({BACKGROUND_WIDTH / 2, -BACKGROUND_HEIGHT / 2, 0});

    // Slow embers drifting up behind the board while the background animates.
    Engine::GameObject& embers = scene.CreateObject("Embers", &bg.transform());
    // Towards the player is -z, so this puts the embers at z = 0.95, before the quad at 1.
    embers.transform().SetLocalPosition({0, 0, -0.05f});
    auto& e = embers.AddComponent<Engine::ParticleEmitter>();
    // No burst: the embers come only from the steady rate below.
    e.burstCount = 0;
    e.emissionRate = 25;
    e.speedMin = 0.05f;
    e.speedMax = 0.2f;
    e.lifetimeMin = 1.5f;
    e.lifetimeMax = 3.0f;
    e.sizeMin = 0.004f;
    e.sizeMax = 0.012f;
    e.gravity = -0.08f;
    e.emitBox = {1.2f, 1.0f, 0.0f};
    e.startColor = {1.0f, 0.6f, 0.25f, 0.45f};
    // Alpha falls from 0.45 to 0, so an ember fades out instead of vanishing at the end of its
    // life.
    e.endColor = {1.0f, 0.2f, 0.1f, 0.0f};

    auto& red = bg.AddComponent<RedBackground>();
    // The links are filled in only after the component exists, so its constructor cannot use them.
    red.topLeft = &tl;
    red.bottomRight = &br;
    red.renderer = &quad;
    red.controller = &controller;
    red.particles = {&e};
    out.background = &red;
    return out;
}

}  // namespace Darts::Visuals
