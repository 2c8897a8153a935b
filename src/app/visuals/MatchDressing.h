#pragma once
// The looks of the match scene, handed to the scene assembly: the board's
// face, wires, numbers, rim and shadow; the shapes and materials of the rule
// highlights and hit flashes; the bull sparks; the dart's mesh, see-through
// look, grip marker, trail and shadow.
//
// The camera is orthographic along +z, because a touch must move the dart
// one to one over the world x-y plane. The board still reads as 3D through
// the light: one directional light from the upper left in front, specular
// wires standing off the face, a bevelled rim, a soft shadow on the wall
// behind the board and under each dart, and the dart's own depth scale.
#include "app/match/MatchSceneNames.h"
#include "app/visuals/BoardVisuals.h"
#include "engine/core/SceneDocument.h"

namespace Darts::Visuals {

// The direction the scene's light travels (from the upper left, in front).
inline constexpr glm::vec3 LIGHT_DIRECTION{0.35f, -0.45f, 0.82f};

// The sizes of the dart's looks, in world units, from the match document's values.
struct DartLooks {
    float length = 0;         // "dartLength"
    float grabberRadius = 0;  // "dartGrabberRadius"
    float trailWidth = 0;     // "trailWidth"
};

MatchSceneDressing MakeMatchDressing(const Engine::SceneDocument& document);
void DressBoard(Engine::GameObject& board);
void DressDart(Engine::GameObject& dart, const DartLooks& looks);

}  // namespace Darts::Visuals
