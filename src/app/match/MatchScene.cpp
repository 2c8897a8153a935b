#include "app/match/MatchScene.h"

#include <memory>
#include <string>

#include "app/match/MatchLayout.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "game/Board.h"
#include "game/BoardHighlight.h"
#include "game/Dart.h"

namespace Darts {

namespace {

namespace L = MatchLayout;
namespace N = MatchSceneNames;

std::string S(std::string_view v) { return std::string(v); }

std::shared_ptr<Engine::Material> ColorMaterial(const std::string& name, const glm::vec4& color, bool transparent) {
    auto m = std::make_shared<Engine::Material>(transparent ? "Unlit" : "Lit", name);
    m->SetColor("_BaseColor", color);
    m->transparent = transparent;
    if (transparent) m->renderQueue = 3000;
    return m;
}

// A field: its zone renderer (the rule highlight) and an inactive "Hit" child that flashes.
void BuildHighlight(Engine::Scene& scene, Engine::GameObject& board, std::string_view name) {
    Engine::GameObject& field = scene.CreateObject(S(name), &board.transform());
    field.transform().SetLocalPosition({0.0f, 0.0f, L::HIGHLIGHT_Z});
    field.AddComponent<Engine::MeshRenderer>(nullptr, ColorMaterial(S(name) + "Zone", L::HIGHLIGHT_ZONE_COLOR, true));
    Engine::GameObject& hit = scene.CreateObject(S(N::HIGHLIGHT_HIT), &field.transform());
    hit.transform().SetLocalPosition({0.0f, 0.0f, L::HIGHLIGHT_Z});
    auto hitMaterial = ColorMaterial(S(name) + "Hit", L::HIGHLIGHT_HIT_COLOR, true);
    hitMaterial->SetFloat("_Highlight", 0.0f);
    hit.AddComponent<Engine::MeshRenderer>(nullptr, hitMaterial);
    hit.SetActive(false);
    field.AddComponent<BoardHighlight>();
}

Engine::GameObject& BuildDart(Engine::Scene& scene, Engine::Transform* parent, const MatchSceneDressing& dressing) {
    Engine::GameObject& dart = scene.CreateObject(S(N::DART), parent);
    dart.SetActive(false);  // wakes once the whole tree is in place
    Engine::GameObject& renderParent = scene.CreateObject(S(N::DART_RENDER_PARENT), &dart.transform());
    auto defaultMaterial = ColorMaterial("Dart", L::DART_COLOR, false);
    auto transparentMaterial = ColorMaterial("DartTransparent", L::DART_TRANSPARENT_COLOR, true);
    Engine::GameObject& body = scene.CreateObject(S(N::DART_BODY), &renderParent.transform());
    body.AddComponent<Engine::MeshRenderer>(nullptr, defaultMaterial);

    Engine::GameObject& grabber = scene.CreateObject(S(N::DART_GRABBER), &dart.transform());
    grabber.transform().SetLocalPosition({0.0f, 0.0f, -L::DART_LENGTH});
    grabber.AddComponent<Engine::MeshRenderer>(nullptr, ColorMaterial("Grabber", L::GRABBER_COLOR, true));
    grabber.SetActive(false);

    Engine::GameObject& trailObject = scene.CreateObject(S(N::DART_TRAIL), &dart.transform());
    auto& trail = trailObject.AddComponent<Engine::TrailRenderer>();
    trail.time = L::TRAIL_TIME;
    trail.startWidth = L::TRAIL_WIDTH;
    trail.emitting = false;

    // The body runs from the tip (the origin) back along -z.
    auto& collider = dart.AddComponent<Engine::CapsuleCollider>();
    collider.direction = 2;
    collider.radius = L::DART_COLLIDER_RADIUS;
    collider.height = L::DART_LENGTH + 2.0f * L::DART_COLLIDER_RADIUS;
    collider.center = {0.0f, 0.0f, -L::DART_LENGTH * 0.5f};

    if (dressing.dressDart) dressing.dressDart(dart);
    auto& component = dart.AddComponent<Dart>();
    component.defaultMaterial = defaultMaterial;
    component.transparentMaterial = transparentMaterial;
    dart.SetActive(true);
    return dart;
}

}  // namespace

Engine::Camera& BuildMatchCamera(Engine::Scene& scene) {
    Engine::GameObject& object = scene.CreateObject(S(N::CAMERA));
    object.transform().SetPosition(L::CAMERA_POSITION);
    auto& cam = object.AddComponent<Engine::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = L::CAMERA_ORTHOGRAPHIC_SIZE;
    cam.fieldOfView = L::CAMERA_FIELD_OF_VIEW;
    cam.nearClip = L::CAMERA_NEAR;
    cam.farClip = L::CAMERA_FAR;
    cam.backgroundColor = L::CAMERA_BACKGROUND;
    return cam;
}

Board& BuildBoard(Engine::Scene& scene, const MatchSceneDressing& dressing) {
    Engine::GameObject& board = scene.CreateObject(S(N::BOARD));
    board.transform().SetPosition(L::BOARD_POSITION);
    board.AddComponent<Engine::MeshRenderer>(nullptr, ColorMaterial("Board", L::BOARD_COLOR, false));
    for (std::string_view name : {N::BULLSEYE, N::BULLSEYE_RING, N::FIELD_INNER, N::FIELD_OUTER, N::FIELD_2X, N::FIELD_3X})
        BuildHighlight(scene, board, name);

    Engine::GameObject& label = scene.CreateObject(S(N::FIELD_SCORE), &board.transform());
    auto& text = label.AddComponent<Engine::TextMesh>();
    text.characterSize = L::BONUS_LABEL_SIZE;
    text.color = L::BONUS_LABEL_COLOR;
    text.SetSharedMaterial(ColorMaterial("BonusLabel", L::BONUS_LABEL_COLOR, true));

    Engine::GameObject& particles = scene.CreateObject(S(N::PARTICLES_BULLSEYE), &board.transform());
    particles.transform().SetLocalPosition({0.0f, 0.0f, -0.01f});
    particles.AddComponent<Engine::ParticleEmitter>().SetSharedMaterial(
        ColorMaterial("Particles", glm::vec4(1.0f, 0.85f, 0.3f, 1.0f), true));

    scene.CreateObject(S(N::BOARD_TOP_LEFT), &board.transform()).transform().SetLocalPosition(L::BOARD_TOP_LEFT);
    scene.CreateObject(S(N::BOARD_BOTTOM_RIGHT), &board.transform()).transform().SetLocalPosition(L::BOARD_BOTTOM_RIGHT);

    if (dressing.dressBoard) dressing.dressBoard(board);
    auto& component = board.AddComponent<Board>();
    component.radiusBullseye = L::RADIUS_BULLSEYE;
    component.radius3 = L::RADIUS_3;
    component.radius2 = L::RADIUS_2;
    return component;
}

void RegisterDartTemplate(Engine::TemplateRegistry& templates, const MatchSceneDressing& dressing) {
    templates.Register(S(N::DART_TEMPLATE), [dressing](Engine::Scene& scene, Engine::Transform* parent) -> Engine::GameObject& {
        return BuildDart(scene, parent, dressing);
    });
}

MatchScene BuildMatchScene(Engine::Runtime& runtime, const MatchPorts& ports, const MatchSceneDressing& dressing) {
    Engine::Scene& scene = runtime.GetScene();
    MatchScene out;
    out.camera = &BuildMatchCamera(scene);
    out.board = &BuildBoard(scene, dressing);
    RegisterDartTemplate(runtime.Templates(), dressing);

    Engine::GameObject& controllerObject = scene.CreateObject(S(N::GAME_CONTROLLER));
    controllerObject.transform().SetPosition(L::GAME_CONTROLLER_POSITION);
    // Components wake when added: give the controller its parts before it starts.
    auto& gc = controllerObject.AddComponent<GameController>();
    gc.SetPorts(ports);
    gc.board = out.board;
    gc.dartTemplates = {S(N::DART_TEMPLATE)};
    gc.stageComponents = {&out.board->gameObject()};
    gc.throwSounds = {"throw_1", "throw_2", "throw_3"};
    gc.bonusTarget = {"bonus_target_1", "bonus_target_2", "bonus_target_3"};
    gc.hitCenter = {"hit_center_1", "hit_center_2"};
    gc.sfxBullseye = {"bullseye_0", "bullseye_1"};
    gc.hitOutsideScreen = {"hit_outside_screen_1", "hit_outside_screen_2"};
    gc.hitTarget = "hit_target";
    gc.hitOutside = "hit_outside";
    gc.hitRegular = "hit_regular";
    gc.inMatchMusic = "music_ingame";
    out.controller = &gc;

    Engine::GameObject& stageObject = scene.CreateObject(S(N::STAGE));
    auto& stage = stageObject.AddComponent<Stage>();
    stage.cam = out.camera;
    stage.board = &out.board->gameObject();
    stage.controller = &controllerObject;
    stage.boardTopLeft = out.board->gameObject().FindChild(N::BOARD_TOP_LEFT);
    stage.boardBottomRight = out.board->gameObject().FindChild(N::BOARD_BOTTOM_RIGHT);
    out.stage = &stage;
    return out;
}

}  // namespace Darts
