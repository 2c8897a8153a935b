#include "app/visuals/DartVisuals.h"

#include <array>
#include <cmath>
#include <vector>

#include "app/visuals/MeshBuilder.h"

namespace Darts::Visuals {

namespace {
constexpr glm::vec4 STEEL{0.82f, 0.83f, 0.86f, 1};
constexpr glm::vec4 TUNGSTEN{0.42f, 0.43f, 0.46f, 1};
constexpr glm::vec4 SHAFT{0.08f, 0.08f, 0.09f, 1};
// Flights a little larger than life, so a dart stuck in the board, seen from
// behind, still shows clearly.
constexpr float FLIGHT_RADIUS = 0.38f;

// The corners of one fin outline in the plane at `angleDeg` round the axis:
// a kite from the shaft out to r1 at the back.
std::array<glm::vec3, 4> FinOutline(float angleDeg, float z0, float z1, float r0, float r1) {
    const float a = angleDeg * 3.14159265f / 180.0f;
    const glm::vec2 d(std::cos(a), std::sin(a));
    return {glm::vec3(d * r0, z0), glm::vec3(d * (r1 * 0.55f), z0 - (z0 - z1) * 0.25f),
            glm::vec3(d * r1, z1 + (z0 - z1) * 0.06f), glm::vec3(d * r0, z1)};
}

// One flight: two outlines a few degrees apart, joined along the outer and
// back edges, so that even seen straight from behind it shows as a wedge.
void Flight(MeshBuilder& b, float angleDeg, float z0, float z1, float r0, float r1, const glm::vec4& color) {
    constexpr float FOLD = 10.0f;
    const auto p = FinOutline(angleDeg - FOLD, z0, z1, r0, r1);
    const auto q = FinOutline(angleDeg + FOLD, z0, z1, r0, r1);
    const float a = angleDeg * 3.14159265f / 180.0f;
    const glm::vec2 d(std::cos(a), std::sin(a));
    // Lit as if turned a little towards the player, so a fin seen from behind is not dark.
    const glm::vec3 side(-d.y, d.x, 0);
    const glm::vec3 n0 = glm::normalize(-side * 0.6f + glm::vec3(0, 0, -1));
    const glm::vec3 n1 = glm::normalize(side * 0.6f + glm::vec3(0, 0, -1));
    auto face = [&](const std::array<glm::vec3, 4>& o, const glm::vec3& n) {
        b.Quad(b.Vertex(o[0], n, {0, 0}, color), b.Vertex(o[1], n, {1, 0}, color), b.Vertex(o[2], n, {1, 1}, color),
               b.Vertex(o[3], n, {0, 1}, color));
    };
    face(p, n0);
    face(q, n1);
    // The edges, a shade darker so the flight keeps its shape against itself.
    const glm::vec4 edge{color.r * 0.6f, color.g * 0.6f, color.b * 0.6f, color.a};
    const glm::vec3 out(d, 0), back(0, 0, -1);
    auto strip = [&](int i, int j, const glm::vec3& n, const glm::vec4& c) {
        b.Quad(b.Vertex(p[i], n, {0, 0}, c), b.Vertex(p[j], n, {1, 0}, c), b.Vertex(q[j], n, {1, 1}, c),
               b.Vertex(q[i], n, {0, 1}, c));
    };
    strip(0, 1, glm::normalize(out + glm::vec3(0, 0, 1)), edge);
    strip(1, 2, out, edge);
    // The back edge is what the player sees of a dart in flight: full colour.
    strip(2, 3, back, color);
}
}  // namespace

std::shared_ptr<Engine::Mesh> BuildDartMesh(float L, const glm::vec4& flightColor) {
    auto mesh = std::make_shared<Engine::Mesh>();
    MeshBuilder b(*mesh);
    // Profiles as (z, radius), tip first.
    const glm::vec2 point[] = {{0, 0}, {-0.02f * L, 0.006f * L}, {-0.2f * L, 0.014f * L}, {-0.24f * L, 0.016f * L}};
    b.Lathe(point, 4, 12, STEEL);
    std::vector<glm::vec2> barrel = {{-0.24f * L, 0.016f * L}, {-0.255f * L, 0.034f * L}};
    // Knurled rings: the radius steps in and out along the grip.
    for (int i = 0; i < 8; ++i) {
        const float z = -0.27f * L - i * 0.035f * L;
        barrel.push_back({z, 0.042f * L});
        barrel.push_back({z - 0.022f * L, 0.042f * L});
        barrel.push_back({z - 0.028f * L, 0.036f * L});
    }
    barrel.push_back({-0.57f * L, 0.036f * L});
    barrel.push_back({-0.59f * L, 0.02f * L});
    b.Lathe(barrel.data(), static_cast<int>(barrel.size()), 14, TUNGSTEN);
    const glm::vec2 shaft[] = {{-0.59f * L, 0.02f * L}, {-0.98f * L, 0.016f * L}, {-1.0f * L, 0.0f}};
    b.Lathe(shaft, 3, 10, SHAFT);
    for (int i = 0; i < 4; ++i) Flight(b, 45.0f + 90.0f * i, -0.66f * L, -1.0f * L, 0.012f * L, FLIGHT_RADIUS * L, flightColor);
    return mesh;
}

float DartFlightRadius() { return FLIGHT_RADIUS; }

std::shared_ptr<Engine::Mesh> BuildGrabberMesh(float radius) {
    auto mesh = std::make_shared<Engine::Mesh>();
    MeshBuilder(*mesh).Sector(radius * 0.82f, radius, 0, 360, 48, glm::vec4(1), 0);
    return mesh;
}

std::shared_ptr<Engine::Material> DartMaterial() {
    auto m = std::make_shared<Engine::Material>("Lit", "dart");
    m->SetColor("_BaseColor", glm::vec4(1));
    m->SetFloat("_Specular", 0.7f);
    m->SetFloat("_Shininess", 40.0f);
    m->doubleSided = true;
    return m;
}

std::shared_ptr<Engine::Material> DartSeeThroughMaterial(float alpha) {
    auto m = DartMaterial();
    m->SetName("dart-see-through");
    m->SetColor("_BaseColor", {1, 1, 1, alpha});
    m->transparent = true;
    m->depthWrite = false;
    return m;
}

}  // namespace Darts::Visuals
