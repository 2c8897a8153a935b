#pragma once
// The dartboard built from its radii: the face with its black and cream
// singles, red and green doubles and trebles and the two bulls; the raised
// wires; the number ring with the face values; a bevelled rim and the soft
// shadow the board throws on the wall behind it. Also the field shapes the
// highlights and hit flashes are drawn with.
#include <memory>

#include <glm/glm.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Darts {
class Board;
}

namespace Darts::Visuals {

struct BoardGeometry {
    glm::vec2 radiusBullseye;  // outer radius of the bullseye, of the outer bull
    glm::vec2 radius3;         // triple ring inner, outer
    glm::vec2 radius2;         // double ring inner, outer
    float edge;                // the whole board with its number ring
};

// The board of the match scene, from its radii, with the number ring around it.
BoardGeometry MatchBoardGeometry(const Darts::Board& board);

namespace BoardColors {
inline constexpr glm::vec4 BLACK{0.06f, 0.06f, 0.065f, 1};
inline constexpr glm::vec4 CREAM{0.91f, 0.84f, 0.66f, 1};
inline constexpr glm::vec4 RED{0.80f, 0.08f, 0.09f, 1};
inline constexpr glm::vec4 GREEN{0.02f, 0.48f, 0.22f, 1};
inline constexpr glm::vec4 WIRE{0.78f, 0.79f, 0.82f, 1};
inline constexpr glm::vec4 NUMBERS{0.96f, 0.96f, 0.93f, 1};
}  // namespace BoardColors

struct BoardMeshes {
    std::shared_ptr<Engine::Mesh> face;     // vertex-coloured fields and the number band
    std::shared_ptr<Engine::Mesh> wires;    // spider, bull rings and the ring wires
    std::shared_ptr<Engine::Mesh> numbers;  // glyph quads (font atlas)
    std::shared_ptr<Engine::Mesh> rim;      // bevelled outer edge
    std::shared_ptr<Engine::Mesh> shadow;   // a quad for the soft blob behind the board
    std::string numbersTexture;
};

BoardMeshes BuildBoardMeshes(const BoardGeometry& g);

// The field of segment index 0 (centred on +x, 18 degrees wide) between two radii.
std::shared_ptr<Engine::Mesh> BuildFieldMesh(float r0, float r1, float z = 0);
// A full disc (r0 = 0) or ring.
std::shared_ptr<Engine::Mesh> BuildRingMesh(float r0, float r1, float z = 0);
// A square quad of side `size` centred on the origin, facing -z.
std::shared_ptr<Engine::Mesh> BuildQuadMesh(float width, float height, float z = 0);

// The colour a field of the board shows: singles black/cream, multiples red/green.
glm::vec4 FieldColor(int segmentIndex, bool multiple);

// Materials of the board parts.
std::shared_ptr<Engine::Material> BoardFaceMaterial();
std::shared_ptr<Engine::Material> WireMaterial();
std::shared_ptr<Engine::Material> NumbersMaterial(const std::string& fontTexture);
std::shared_ptr<Engine::Material> ShadowMaterial(float alpha);

}  // namespace Darts::Visuals
