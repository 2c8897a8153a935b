#pragma once
// The objects of the match scene by name, and the hook through which a
// renderer dresses them with meshes. Built by BuildMatchScene (MatchScene.h)
// from the scene document assets/data/scenes/match.json, which holds every number.
//
// Scene tree (names exact; "(MeshRenderer)" means an Engine::MeshRenderer whose
// mesh is null headless and whose Material carries "_BaseColor"; hit
// materials also carry "_Highlight", 0..1):
//
//   "Main Camera"         Engine::Camera, orthographic, looking along +z
//   "GameController"      Darts::GameController at z = -2.4 (the throwing plane),
//                         and Darts::HitPresentation (flash and sounds of a landing)
//   "Stage"               Darts::Stage (fits camera and board to the screen once)
//   "Board"               Darts::Board, (MeshRenderer) of the board face, at the origin
//     "Bullseye"          Darts::BoardHighlight + (MeshRenderer) zone material
//       "Hit"             (MeshRenderer) hit material, inactive until a flash
//     "BullseyeRing"      same shape of children
//     "FieldInner"        segment index 0 of the inner single ring, + "Hit" child;
//     "FieldOuter"          the board clones each of these 19 times when it wakes,
//     "Field2x"             named "<name> <i>" for segment i = 1..19, rotated by
//     "Field3x"             i x 18 degrees about z (segment 0 is centred on +x)
//     "FieldScore"        Engine::TextMesh, the floating "+50" label
//     "ParticlesBullseye" Engine::ParticleEmitter, played on a bullseye and a triple 20
//     "BoardTopLeft", "BoardBottomRight"   empty markers at the board's corners
//   "Dart"                one per throw, built from the template DART_TEMPLATE:
//                         Darts::Dart + Engine::CapsuleCollider (tip at the origin,
//                         body along local -z)
//     "RenderParent"      root of the dart's renderers
//       "Body"            (MeshRenderer) with Dart::defaultMaterial
//     "Grabber"           (MeshRenderer) the grip marker, shown while the dart may be dragged
//     "Trail"             Engine::TrailRenderer, emitting only in flight
#include <functional>
#include <string_view>

#include "game/SceneNames.h"

namespace Engine {
class GameObject;
}

namespace Darts::MatchSceneNames {

using namespace Darts::SceneNames;

inline constexpr std::string_view CAMERA = "Main Camera";
inline constexpr std::string_view GAME_CONTROLLER = "GameController";
inline constexpr std::string_view STAGE = "Stage";
inline constexpr std::string_view BOARD = "Board";
inline constexpr std::string_view DART = "Dart";
inline constexpr std::string_view DART_BODY = "Body";
// The template registry name of the dart (GameController's template 0).
inline constexpr std::string_view DART_TEMPLATE = "Dart";

}  // namespace Darts::MatchSceneNames

namespace Darts {

// Called by the scene assembly so a renderer can give the objects their meshes
// (headless runs pass an empty dressing).
//  - dressBoard: once, on the board tree above, after its objects and materials
//    exist and BEFORE the board clones its 19 copies of each field, so what it
//    sets on "FieldInner" etc. is copied to every segment.
//  - dressDart: every time a dart is built from its template, after its
//    children exist and before the dart wakes.
struct MatchSceneDressing {
    std::function<void(Engine::GameObject& board)> dressBoard;
    std::function<void(Engine::GameObject& dart)> dressDart;
};

}  // namespace Darts
