/*
 * Maps the type and property names of a scene document onto C++ components. One factory passes
 * through the engine registrations and then the game's; a property is bound either to a member
 * pointer or to a function that receives the component and the document value. Materials take a
 * second route: MakeMaterial is registered as the maker of the "materials" kind, and the material
 * setters ask their value for a resource of that same kind. The strings here are the document's
 * vocabulary, so renaming one breaks the documents that use it.
 */
#include "app/match/MatchComponents.h"

#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/Board.h"
#include "game/BoardHighlight.h"
#include "game/Dart.h"
#include "game/GameController.h"
#include "game/HitPresentation.h"
#include "game/Stage.h"

namespace Darts {

namespace {

using Engine::PropertyValue;

// The result is handed over as shared_ptr<void>, so its type is lost here and named again by the
// setters that ask for Engine::Material; the two must agree. For example { "transparent": true }
// gives an "Unlit" material in queue 3000, and adding "renderQueue": 3100 keeps the shader but
// moves it to 3100.
std::shared_ptr<void> MakeMaterial(const std::string& name, const PropertyValue& v) {
    const bool transparent = v.Has("transparent") && v.Field("transparent").Boolean();
    // A named shader wins over the choice by transparency, yet "transparent" still sets the flag
    // and the default queue below.
    const std::string shader = v.Has("shader") ? v.Field("shader").String() : (transparent ? "Unlit" : "Lit");
    auto m = std::make_shared<Engine::Material>(shader, name);
    if (v.Has("color")) m->SetColor("_BaseColor", v.Field("color").Color());
    m->transparent = transparent;
    if (transparent) m->renderQueue = 3000;
    // Read after the transparent default so that the document's number wins; in the other order a
    // transparent material would end at 3000 whatever it asked for.
    if (v.Has("renderQueue")) m->renderQueue = v.Field("renderQueue").Integer();
    if (auto floats = v.OptionalField("floats")) {
        // The shape is checked before the keys are read, so a list or a bare number is reported as
        // a wrong "floats" value.
        if (!floats->IsObject()) floats->Fail("expected an object of named numbers");
        for (const std::string& property : floats->Keys()) m->SetFloat(property, floats->Field(property).Number());
    }
    return m;
}

// One setter for the mesh, text, particle renderers: it needs nothing of R but SetSharedMaterial,
// and each registration names its own instantiation.
template <class R>
void SharedMaterial(R& renderer, const PropertyValue& v) {
    renderer.SetSharedMaterial(v.Resource<Engine::Material>("materials"));
}

void RegisterEngineTypes(Engine::ComponentFactory& f) {
    // The kind's name must match the string that SharedMaterial and the dart's setters pass to
    // Resource.
    f.RegisterResource("materials", MakeMaterial);
    f.Register<Engine::Camera>("Camera")
        .Property("orthographic", &Engine::Camera::orthographic)
        .Property("orthographicSize", &Engine::Camera::orthographicSize)
        .Property("fieldOfView", &Engine::Camera::fieldOfView)
        .Property("nearClip", &Engine::Camera::nearClip)
        .Property("farClip", &Engine::Camera::farClip)
        .Property("backgroundColor", &Engine::Camera::backgroundColor);
    // There is no mesh property: the document gives a renderer its material, and meshes come
    // through MatchSceneDressing.
    f.Register<Engine::MeshRenderer>("MeshRenderer").Property("material", SharedMaterial<Engine::MeshRenderer>);
    f.Register<Engine::TextMesh>("TextMesh")
        .Property("characterSize", &Engine::TextMesh::characterSize)
        .Property("color", &Engine::TextMesh::color)
        .Property("font", &Engine::TextMesh::font)
        .Property("material", SharedMaterial<Engine::TextMesh>);
    f.Register<Engine::ParticleEmitter>("ParticleEmitter").Property("material", SharedMaterial<Engine::ParticleEmitter>);
    f.Register<Engine::TrailRenderer>("TrailRenderer")
        .Property("time", &Engine::TrailRenderer::time)
        .Property("startWidth", &Engine::TrailRenderer::startWidth)
        .Property("emitting", &Engine::TrailRenderer::emitting);
    f.Register<Engine::CapsuleCollider>("CapsuleCollider")
        .Property("center", &Engine::CapsuleCollider::center)
        .Property("radius", &Engine::CapsuleCollider::radius)
        .Property("height", &Engine::CapsuleCollider::height)
        .Property("direction", &Engine::CapsuleCollider::direction);
}

void RegisterGameTypes(Engine::ComponentFactory& f) {
    f.Register<Board>("Board")
        .Property("radiusBullseye", &Board::radiusBullseye)
        .Property("radius3", &Board::radius3)
        .Property("radius2", &Board::radius2)
        .Property("boardRadius", &Board::boardRadius);
    // Registered without properties, so a document can place the component but has nothing to set
    // on it.
    f.Register<BoardHighlight>("BoardHighlight");
    // The two material setters are functions because they must name the resource kind to look in,
    // which a member pointer cannot carry.
    f.Register<Dart>("Dart")
        .Property("zDist", &Dart::zDist)
        .Property("defaultMaterial",
                  [](Dart& d, const PropertyValue& v) { d.defaultMaterial = v.Resource<Engine::Material>("materials"); })
        .Property("transparentMaterial", [](Dart& d, const PropertyValue& v) {
            d.transparentMaterial = v.Resource<Engine::Material>("materials");
        });
    f.Register<GameController>("GameController")
        .Property("board", &GameController::board)
        .Property("dartTemplates", &GameController::dartTemplates)
        .Property("stageComponents", &GameController::stageComponents)
        .Property("throwSounds", &GameController::throwSounds)
        .Property("inMatchMusic", &GameController::inMatchMusic)
        .Property("dragLimitX", &GameController::dragLimitX)
        .Property("dragBelowBoard", &GameController::dragBelowBoard)
        .Property("dragAboveBoard", &GameController::dragAboveBoard);
    using HP = HitPresentation;
    // The sound names sit inside the nested `sounds` member, out of reach of a member pointer of
    // HP, hence the functions. The first four take a list of names and the last three a single
    // name.
    f.Register<HP>("HitPresentation")
        .Property("controller", &HP::controller)
        .Property("board", &HP::board)
        .Property("bonusTarget", [](HP& p, const PropertyValue& v) { p.sounds.bonusTarget = v.Strings(); })
        .Property("hitCenter", [](HP& p, const PropertyValue& v) { p.sounds.hitCenter = v.Strings(); })
        .Property("sfxBullseye", [](HP& p, const PropertyValue& v) { p.sounds.sfxBullseye = v.Strings(); })
        .Property("hitOutsideScreen", [](HP& p, const PropertyValue& v) { p.sounds.hitOutsideScreen = v.Strings(); })
        .Property("hitTarget", [](HP& p, const PropertyValue& v) { p.sounds.hitTarget = v.String(); })
        .Property("hitOutside", [](HP& p, const PropertyValue& v) { p.sounds.hitOutside = v.String(); })
        .Property("hitRegular", [](HP& p, const PropertyValue& v) { p.sounds.hitRegular = v.String(); });
    f.Register<Stage>("Stage")
        .Property("cam", &Stage::cam)
        .Property("board", &Stage::board)
        .Property("controller", &Stage::controller)
        .Property("boardTopLeft", &Stage::boardTopLeft)
        .Property("boardBottomRight", &Stage::boardBottomRight);
}

}  // namespace

// Each call makes a new factory. It is shared rather than unique because the template registration
// in MatchScene.cpp takes it too, for darts built after the scene.
std::shared_ptr<Engine::ComponentFactory> MakeMatchComponentFactory() {
    auto f = std::make_shared<Engine::ComponentFactory>();
    RegisterEngineTypes(*f);
    RegisterGameTypes(*f);
    return f;
}

}  // namespace Darts
