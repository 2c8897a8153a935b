/*
 * Gives the objects of a match scene their meshes, materials and effect settings.
 * MakeMatchDressing reads the dart sizes from the scene document and returns two callbacks, one
 * for the board and one for a dart, which find the child objects by name and fit them out. Meshes
 * are kept in statics or shared where they can be, while most materials are made per object. Both
 * callbacks add objects or components without looking for earlier ones, so each board or dart
 * should be dressed once.
 */
#include "app/visuals/MatchDressing.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "app/visuals/DartShadow.h"
#include "app/visuals/DartVisuals.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Effects.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "game/Board.h"
#include "game/Dart.h"

namespace Darts::Visuals {

namespace {

// A missing child is logged and replaced by an empty one, so callers get a usable object and the
// dressing carries on.
Engine::GameObject& Child(Engine::GameObject& parent, std::string_view name) {
    Engine::GameObject* c = parent.FindChild(name);
    if (!c) {
        Engine::Log::Error("DRESSING: missing object " + std::string(name));
        return parent.scene().CreateObject(std::string(name), &parent.transform());
    }
    return *c;
}

// Reuses a renderer the scene already has, so that Restyle can keep its material and colour.
Engine::MeshRenderer& RendererOf(Engine::GameObject& o) {
    if (auto* r = o.GetComponent<Engine::MeshRenderer>()) return *r;
    return o.AddComponent<Engine::MeshRenderer>();
}

// Keeps the colours the scene authored, changes how they are drawn.
Engine::Material& Restyle(Engine::MeshRenderer& r, const std::string& shader, int queue, bool additive = false) {
    // Only a renderer without a material gets a new one. An existing one is changed in place, so
    // anything else sharing it changes too.
    if (!r.HasMaterial()) r.SetSharedMaterial(std::make_shared<Engine::Material>());
    Engine::Material& m = *r.SharedMaterial();
    m.SetShader(shader);
    m.transparent = true;
    m.additive = additive;
    m.depthWrite = false;
    m.doubleSided = true;
    m.renderQueue = queue;
    return m;
}

void AddPart(Engine::GameObject& parent, const std::string& name, std::shared_ptr<Engine::Mesh> mesh,
             std::shared_ptr<Engine::Material> material, glm::vec3 position = glm::vec3(0)) {
    Engine::GameObject& o = parent.scene().CreateObject(name, &parent.transform());
    o.transform().SetLocalPosition(position);
    o.AddComponent<Engine::MeshRenderer>(std::move(mesh), std::move(material));
}

// Sets up one highlight field and the hit flash beneath it, both drawn with the same mesh. Only
// the highlight's renderer is switched off here.
void DressField(Engine::GameObject& board, std::string_view name, std::shared_ptr<Engine::Mesh> mesh) {
    Engine::GameObject& field = Child(board, name);
    Engine::MeshRenderer& zone = RendererOf(field);
    zone.mesh = mesh;
    Restyle(zone, "Unlit", 3000);
    // Off until the rule asks for this field (the highlight switches it on).
    zone.SetEnabled(false);
    Engine::GameObject& hit = Child(field, SceneNames::HIGHLIGHT_HIT);
    // Moves the flash a hair towards the player from where the scene put it, so it does not lie in
    // the same plane as the highlight.
    hit.transform().SetLocalPosition(hit.transform().LocalPosition() + glm::vec3(0, 0, -0.0002f));
    Engine::MeshRenderer& flash = RendererOf(hit);
    flash.mesh = mesh;
    Restyle(flash, "Flash", 3010, true);
}

}  // namespace

// Needs the Board component for the radii; without it the board is left untouched.
void DressBoard(Engine::GameObject& board) {
    const Darts::Board* component = board.GetComponent<Darts::Board>();
    if (!component) {
        Engine::Log::Error("DRESSING: the board has no Board component");
        return;
    }
    const BoardGeometry g = MatchBoardGeometry(*component);
    // Built on the first call and kept from then on, so boards dressed later must have the same
    // radii, and the display font must be loaded before the first one.
    static const BoardMeshes meshes = BuildBoardMeshes(g);

    // The face goes on the board object itself; the other parts become its children and move with
    // it.
    Engine::MeshRenderer& face = RendererOf(board);
    face.mesh = meshes.face;
    face.SetSharedMaterial(BoardFaceMaterial());
    AddPart(board, "BoardWires", meshes.wires, WireMaterial());
    AddPart(board, "BoardRim", meshes.rim, BoardFaceMaterial());
    AddPart(board, "BoardNumbers", meshes.numbers, NumbersMaterial(meshes.numbersTexture));
    // The wall behind the board catches its shadow, down and right of it.
    AddPart(board, "BoardShadow", meshes.shadow, ShadowMaterial(0.75f), {0.014f, -0.02f, 0.03f});

    // An inner radius of 0 makes this a full disc. The four wedge fields below cover segment 0
    // only, so marking index 5, say, needs the field turned by 90 degrees.
    DressField(board, SceneNames::BULLSEYE, BuildRingMesh(0, g.radiusBullseye.x));
    DressField(board, SceneNames::BULLSEYE_RING, BuildRingMesh(g.radiusBullseye.x, g.radiusBullseye.y));
    DressField(board, SceneNames::FIELD_INNER, BuildFieldMesh(g.radiusBullseye.y, g.radius3.x));
    DressField(board, SceneNames::FIELD_OUTER, BuildFieldMesh(g.radius3.y, g.radius2.x));
    DressField(board, SceneNames::FIELD_2X, BuildFieldMesh(g.radius2.x, g.radius2.y));
    DressField(board, SceneNames::FIELD_3X, BuildFieldMesh(g.radius3.x, g.radius3.y));

    if (auto* label = Child(board, SceneNames::FIELD_SCORE).GetComponent<Engine::TextMesh>()) {
        label->font = "display";
        label->sortingOrder = 10;
        if (Engine::Font* font = Engine::Runtime::Current().GetFonts().Get(label->font)) {
            // The label's colour is its own; its material only brings the glyphs.
            Engine::Material& m = label->HasMaterial() ? *label->SharedMaterial() : label->GetMaterial();
            m.SetTexture("_MainTex", font->TextureName());
            m.SetColor("_BaseColor", glm::vec4(1));
            // Without the depth test, darts and wires standing in front of the label cannot cut
            // into it.
            m.depthTest = false;
            m.renderQueue = 3100;
        }
    }
    if (auto* sparks = Child(board, SceneNames::PARTICLES_BULLSEYE).GetComponent<Engine::ParticleEmitter>()) {
        sparks->burstCount = 70;
        sparks->speedMin = 0.15f;
        sparks->speedMax = 0.55f;
        sparks->lifetimeMin = 0.5f;
        sparks->lifetimeMax = 1.1f;
        sparks->sizeMin = 0.008f;
        sparks->sizeMax = 0.022f;
        sparks->gravity = 0.35f;
        sparks->startColor = {1.0f, 0.92f, 0.45f, 1.0f};
        // Alpha runs down to 0, so the sparks fade out instead of vanishing at the end of their
        // life.
        sparks->endColor = {1.0f, 0.35f, 0.05f, 0.0f};
        sparks->sortingOrder = 20;
        Engine::Material& m = sparks->HasMaterial() ? *sparks->SharedMaterial() : sparks->GetMaterial();
        m.SetTexture("_MainTex", "particle");
        m.SetColor("_BaseColor", glm::vec4(1));
        m.transparent = true;
        m.additive = true;
        m.depthWrite = false;
        m.doubleSided = true;
        m.renderQueue = 3200;
    }
}

void DressDart(Engine::GameObject& dart, const DartLooks& looks) {
    auto* d = dart.GetComponent<Dart>();
    // The flight colour and see-through alpha are the dart's materials in the scene document.
    glm::vec4 color{1.0f};
    float seeThrough = 1.0f;
    // Both materials must be read before they are replaced further down. After that the flight
    // colour lives only in the mesh, and the new materials are white. A dart without the component
    // gets white flights and stays opaque.
    if (d && d->defaultMaterial) color = d->defaultMaterial->GetColor("_BaseColor", color);
    if (d && d->transparentMaterial) seeThrough = d->transparentMaterial->GetColor("_BaseColor", glm::vec4(1)).a;

    // One mesh per flight colour, shared by every dart.
    static std::map<std::tuple<float, float, float>, std::shared_ptr<Engine::Mesh>> meshes;
    // A new key yields an empty pointer, which the next line fills. The length is not part of the
    // key, so all darts must share one length; alpha is left out because the mesh is always built
    // with 1.
    auto& mesh = meshes[{color.r, color.g, color.b}];
    if (!mesh) mesh = BuildDartMesh(looks.length, {color.r, color.g, color.b, 1});

    auto normal = DartMaterial();
    auto glass = DartSeeThroughMaterial(seeThrough);
    if (d) {
        // The dart keeps the same material objects that are used here, and its body starts with
        // the normal one.
        d->defaultMaterial = normal;
        d->transparentMaterial = glass;
    }
    Engine::GameObject& parent = Child(dart, SceneNames::DART_RENDER_PARENT);
    Engine::MeshRenderer& body = RendererOf(Child(parent, MatchSceneNames::DART_BODY));
    body.mesh = mesh;
    body.SetSharedMaterial(normal);

    // The ring's radius is at least 0.38 × 1.25 = 0.475 dart lengths. Its inner edge, at 0.82 of
    // that, is then about 0.39 lengths out and just clears the flights at 0.38. The ring is built
    // for the first dart and shared by the rest.
    if (Engine::GameObject* grab = dart.FindChild(SceneNames::DART_GRABBER)) {
        // Just outside the flights, which are what the player sees of a waiting dart.
        static const auto ring = BuildGrabberMesh(
            std::max(looks.grabberRadius, DartFlightRadius() * looks.length * 1.25f));
        Engine::MeshRenderer& r = RendererOf(*grab);
        r.mesh = ring;
        Restyle(r, "Unlit", 3050).depthTest = false;
    }
    if (Engine::GameObject* t = dart.FindChild(SceneNames::DART_TRAIL)) {
        if (auto* trail = t->GetComponent<Engine::TrailRenderer>()) {
            // A thin streak behind the tip, fading out towards its tail.
            trail->startWidth = looks.trailWidth * 0.35f;
            trail->endWidth = 0.0f;
            trail->startColor = {1.0f, 0.97f, 0.9f, 0.6f};
            trail->endColor = {1.0f, 0.97f, 0.9f, 0.0f};
            // The dart fakes depth by growing towards the player; so does its trail.
            const float zDist = d ? d->zDist : 0.0f;
            // The width factor is 1 at the board plane z = 0 and grows to 5 at zDist in front of
            // it; half way it is 3. With zDist at 0 it stays 1, which also avoids dividing by
            // zero. The lambda copies zDist, so it does not depend on the dart component staying
            // alive.
            trail->widthScale = [zDist](const glm::vec3& p) {
                const float c = zDist > 0 ? std::clamp(-p.z, 0.0f, zDist) / zDist : 0.0f;
                return 1.0f + 4.0f * c;
            };
        }
    }
    // boardZ keeps its default of 0, so the shadow is right only while the board's face lies in
    // the plane z = 0.
    auto& shadow = dart.AddComponent<DartShadow>();
    shadow.length = looks.length;
    shadow.lightDirection = LIGHT_DIRECTION;
}

// The sizes are copied into the dart callback, so the document need not outlive it.
MatchSceneDressing MakeMatchDressing(const Engine::SceneDocument& document) {
    const DartLooks looks{document.Value("dartLength"), document.Value("dartGrabberRadius"), document.Value("trailWidth")};
    return {DressBoard, [looks](Engine::GameObject& dart) { DressDart(dart, looks); }};
}

}  // namespace Darts::Visuals
