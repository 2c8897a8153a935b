/*
 * Turns the scene document into live objects and returns pointers to the components that callers
 * drive. The full build checks the ports, builds the objects, finds four components among the
 * roots and then binds the ports to the controller. The board-only build takes the same path with
 * a list of names and leaves controller, stage and binding empty. The component pointers are
 * borrowed from the scene, while the binding belongs to the returned struct and has to be kept
 * with it.
 */
#include "app/match/MatchScene.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "app/match/MatchComponents.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "game/Board.h"

namespace Darts {

namespace {

namespace N = MatchSceneNames;

// Looks at the given roots and not at their children. A root with the right name but without a T
// is passed over, so a later root of the same name can still match; if none does, the error names
// the document and the node.
template <class T>
T& RequiredComponent(const std::vector<Engine::GameObject*>& roots, std::string_view name, const std::string& file) {
    for (Engine::GameObject* root : roots)
        if (root->Name() == name)
            if (T* c = root->GetComponent<T>()) return *c;
    throw Engine::SceneDocumentError(file + ": the match needs the node \"" + std::string(name) +
                                     "\" with its component");
}

std::vector<Engine::GameObject*> BuildFromDocument(Engine::Runtime& runtime, const Engine::SceneDocument& document,
                                                   const MatchSceneDressing& dressing,
                                                   const std::vector<std::string>& only) {
    auto factory = MakeMatchComponentFactory();
    // Copied into its own function because darts are built from the template on later throws,
    // after this call has returned. The board hook below may hold `dressing` by reference since
    // Build runs it before returning.
    Engine::SceneDocument::BeforeWake dressDart;
    if (dressing.dressDart) dressDart = dressing.dressDart;
    document.RegisterTemplates(runtime.Templates(), factory, dressDart);
    return document.Build(
        runtime.GetScene(), *factory, &runtime.Templates(),
        [&dressing](Engine::GameObject& root) {
            // Before the board wakes and clones its fields, so what the dressing sets is copied to every segment.
            if (root.Name() == N::BOARD && dressing.dressBoard) dressing.dressBoard(root);
        },
        only);
}

}  // namespace

Engine::SceneDocument LoadMatchDocument(Engine::Runtime& runtime) {
    return Engine::SceneDocument::Load(runtime.GetResources(), MATCH_SCENE_DOCUMENT);
}

MatchScene BuildMatchScene(Engine::Runtime& runtime, const Engine::SceneDocument& document, const MatchPorts& ports,
                           const MatchSceneDressing& dressing) {
    // Checked before anything is built, so a missing port does not leave half a scene in the
    // runtime.
    if (auto missing = ports.Missing()) throw std::invalid_argument("BuildMatchScene: no " + *missing + " port");
    // The empty list of names asks for the whole document.
    const auto roots = BuildFromDocument(runtime, document, dressing, {});
    MatchScene out;
    out.camera = &RequiredComponent<Engine::Camera>(roots, N::CAMERA, document.File());
    out.board = &RequiredComponent<Board>(roots, N::BOARD, document.File());
    out.controller = &RequiredComponent<GameController>(roots, N::GAME_CONTROLLER, document.File());
    out.stage = &RequiredComponent<Stage>(roots, N::STAGE, document.File());
    // The controller has woken; it starts with the first frame, by when it must have its ports.
    out.portsBinding = out.controller->SetPorts(ports);
    return out;
}

MatchScene BuildMatchScene(Engine::Runtime& runtime, const MatchPorts& ports, const MatchSceneDressing& dressing) {
    return BuildMatchScene(runtime, LoadMatchDocument(runtime), ports, dressing);
}

MatchScene BuildMatchBoard(Engine::Runtime& runtime, const MatchSceneDressing& dressing) {
    const Engine::SceneDocument document = LoadMatchDocument(runtime);
    const auto roots = BuildFromDocument(runtime, document, dressing, {std::string(N::CAMERA), std::string(N::BOARD)});
    MatchScene out;
    out.camera = &RequiredComponent<Engine::Camera>(roots, N::CAMERA, document.File());
    out.board = &RequiredComponent<Board>(roots, N::BOARD, document.File());
    return out;
}

}  // namespace Darts
