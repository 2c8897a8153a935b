#pragma once
// Every number of the match scene's layout, in one place. World units are
// metres: the board hangs at the origin with its face in the plane z = 0,
// facing the player at -z; darts are thrown from z = -2.4.
#include <glm/glm.hpp>

namespace Darts::MatchLayout {

// Board (regulation sizes). Outer radius of the bullseye, then of the outer bull.
inline constexpr glm::vec2 RADIUS_BULLSEYE{0.00635f, 0.0159f};
inline constexpr glm::vec2 RADIUS_3{0.099f, 0.107f};  // triple ring: inner, outer
inline constexpr glm::vec2 RADIUS_2{0.162f, 0.170f};  // double ring: inner, outer (edge of the scoring area)
inline constexpr float BOARD_EDGE = 0.23f;             // the whole board with its number ring
inline constexpr glm::vec3 BOARD_POSITION{0.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 BOARD_TOP_LEFT{-BOARD_EDGE, BOARD_EDGE, 0.0f};
inline constexpr glm::vec3 BOARD_BOTTOM_RIGHT{BOARD_EDGE, -BOARD_EDGE, 0.0f};
// Highlights sit a hair in front of the face so they draw over it.
inline constexpr float HIGHLIGHT_Z = -0.001f;
inline constexpr float BONUS_LABEL_SIZE = 0.035f;

// The throwing plane: the match controller's z.
inline constexpr glm::vec3 GAME_CONTROLLER_POSITION{0.0f, 0.0f, -2.4f};

// Orthographic camera looking along +z; a touch maps one to one onto world x-y.
// It stands 5 units in front of the board: a touch casts a ray 5 units long
// from the camera plane, which must reach the darts waiting at z = -2.4.
inline constexpr glm::vec3 CAMERA_POSITION{0.0f, -0.2f, -5.0f};
inline constexpr float CAMERA_ORTHOGRAPHIC_SIZE = 0.55f;  // half-height before the stage fits it
inline constexpr float CAMERA_FIELD_OF_VIEW = 60.0f;      // kept in step with the size, see Stage
inline constexpr float CAMERA_NEAR = 0.01f;
inline constexpr float CAMERA_FAR = 20.0f;
inline constexpr glm::vec4 CAMERA_BACKGROUND{0.05f, 0.07f, 0.12f, 1.0f};

// Dart, in its own units (it is drawn up to 5 times larger near the player).
// Its origin is the tip; the body runs back along local -z.
inline constexpr float DART_LENGTH = 0.03f;
inline constexpr float DART_COLLIDER_RADIUS = 0.012f;  // generous: a finger, not a mouse pointer
inline constexpr float DART_GRABBER_RADIUS = 0.008f;
inline constexpr float TRAIL_TIME = 0.2f;
inline constexpr float TRAIL_WIDTH = 0.01f;

// Colours ("_BaseColor" of each material; "_Highlight" starts at 0 on hit materials).
inline constexpr glm::vec4 BOARD_COLOR{0.12f, 0.12f, 0.12f, 1.0f};
inline constexpr glm::vec4 HIGHLIGHT_ZONE_COLOR{0.15f, 0.85f, 1.0f, 0.65f};  // rule target
inline constexpr glm::vec4 HIGHLIGHT_HIT_COLOR{1.0f, 0.95f, 0.6f, 1.0f};     // flash after a hit
inline constexpr glm::vec4 BONUS_LABEL_COLOR{1.0f, 0.85f, 0.2f, 1.0f};
inline constexpr glm::vec4 DART_COLOR{0.85f, 0.1f, 0.15f, 1.0f};
inline constexpr glm::vec4 DART_TRANSPARENT_COLOR{0.85f, 0.1f, 0.15f, 0.8f};
inline constexpr glm::vec4 GRABBER_COLOR{1.0f, 1.0f, 1.0f, 0.5f};

}  // namespace Darts::MatchLayout
