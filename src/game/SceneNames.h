#pragma once
// Names by which the match behaviour finds its parts in the scene. The scene
// assembly (app/match) builds objects under exactly these names; a missing
// one is reported with its name when the behaviour wakes.
#include <string_view>

namespace Darts::SceneNames {

// Children of the board object.
inline constexpr std::string_view BULLSEYE = "Bullseye";           // BoardHighlight of the 50
inline constexpr std::string_view BULLSEYE_RING = "BullseyeRing";  // BoardHighlight of the 25
inline constexpr std::string_view FIELD_INNER = "FieldInner";      // segment 0, inner single
inline constexpr std::string_view FIELD_OUTER = "FieldOuter";      // segment 0, outer single
inline constexpr std::string_view FIELD_2X = "Field2x";            // segment 0, double ring
inline constexpr std::string_view FIELD_3X = "Field3x";            // segment 0, triple ring
inline constexpr std::string_view FIELD_SCORE = "FieldScore";      // TextMesh, the floating bonus label
inline constexpr std::string_view PARTICLES_BULLSEYE = "ParticlesBullseye";  // ParticleEmitter
inline constexpr std::string_view BOARD_TOP_LEFT = "BoardTopLeft";          // marker at the board's top-left corner
inline constexpr std::string_view BOARD_BOTTOM_RIGHT = "BoardBottomRight";  // marker at its bottom-right corner

// Child of every highlight: shown while the field flashes after a hit.
inline constexpr std::string_view HIGHLIGHT_HIT = "Hit";

// Children of a dart.
inline constexpr std::string_view DART_GRABBER = "Grabber";
inline constexpr std::string_view DART_TRAIL = "Trail";
inline constexpr std::string_view DART_RENDER_PARENT = "RenderParent";

}  // namespace Darts::SceneNames
