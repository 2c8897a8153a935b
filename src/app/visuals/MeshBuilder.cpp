/*
 * Appends vertices and triangles to a mesh that the caller owns, without clearing what is there,
 * so several shapes can share one mesh. The round shapes walk around the circle in equal steps,
 * add one column of vertices per step and join it to the column before. The first pass only lays
 * down vertices, and the last repeats the starting angle of a full circle with vertices of its
 * own. Step and side counts must be at least 1, since the angle is divided by them.
 */
#include "app/visuals/MeshBuilder.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

namespace Darts::Visuals {

namespace {
constexpr float DEG = glm::pi<float>() / 180.0f;
glm::vec2 Polar(float r, float deg) { return {r * std::cos(deg * DEG), r * std::sin(deg * DEG)}; }
}  // namespace

// Adds one entry to each of the four vertex arrays, which must stay equally long because a single
// index addresses them all. The index returned counts from the start of the mesh, not of the
// shape.
std::uint32_t MeshBuilder::Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv, const glm::vec4& color) {
    m_.positions.push_back(p);
    m_.normals.push_back(n);
    m_.uvs.push_back(uv);
    m_.colors.push_back(color);
    return static_cast<std::uint32_t>(m_.positions.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    m_.indices.insert(m_.indices.end(), {a, b, c});
}

// Splits along the diagonal a-c, so the corners must be given in order around the edge.
void MeshBuilder::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    m_.indices.insert(m_.indices.end(), {a, b, c, a, c, d});
}

void MeshBuilder::Sector(float r0, float r1, float a0, float a1, int steps, const glm::vec4& color, float z,
                         float uvScale) {
    const glm::vec3 n(0, 0, -1);
    auto uv = [&](glm::vec2 p) { return p * uvScale; };
    std::uint32_t prevIn = 0, prevOut = 0;
    for (int i = 0; i <= steps; ++i) {
        // From 0 to 90 degrees in 3 steps the columns stand at 0, 30, 60 and 90: 8 vertices and 3
        // quads.
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        // With r0 = 0 the inner points all fall on the centre, and one triangle of each quad has
        // no area.
        const glm::vec2 pin = Polar(r0, a), pout = Polar(r1, a);
        const std::uint32_t vin = Vertex({pin, z}, n, uv(pin), color);
        const std::uint32_t vout = Vertex({pout, z}, n, uv(pout), color);
        // Counter-clockwise as the player sees it (x right, y up).
        if (i > 0) Quad(prevIn, prevOut, vout, vin);
        prevIn = vin;
        prevOut = vout;
    }
}

void MeshBuilder::CircleWire(float radius, float width, float height, int steps, const glm::vec4& color) {
    // Three vertices across the wire: its two feet on the face and the crest.
    std::uint32_t prev[3] = {};
    for (int i = 0; i <= steps; ++i) {
        const float a = 360.0f * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 dir = Polar(1, a);
        const glm::vec3 out(dir, 0);
        std::uint32_t v[3];
        // The foot normals lean about 2 to 1 away from the wire, while the crest faces the player.
        // Blending between them shades the two flat sides as if they were round.
        v[0] = Vertex({dir * (radius - width * 0.5f), 0}, glm::normalize(-out * 0.9f + glm::vec3(0, 0, -0.45f)), {0, 0}, color);
        v[1] = Vertex({dir * radius, -height}, {0, 0, -1}, {0.5f, 0}, color);
        v[2] = Vertex({dir * (radius + width * 0.5f), 0}, glm::normalize(out * 0.9f + glm::vec3(0, 0, -0.45f)), {1, 0}, color);
        if (i > 0) {
            Quad(prev[0], prev[1], v[1], v[0]);
            Quad(prev[1], prev[2], v[2], v[1]);
        }
        for (int k = 0; k < 3; ++k) prev[k] = v[k];
    }
}

void MeshBuilder::LineWire(const glm::vec2& a, const glm::vec2& b, float width, float height, const glm::vec4& color) {
    // The points must differ, as a zero length has no direction to normalize.
    const glm::vec2 d = glm::normalize(b - a);
    const glm::vec2 side(-d.y, d.x);  // to the left of a->b
    const glm::vec3 nl = glm::normalize(glm::vec3(side * 0.9f, -0.45f));
    const glm::vec3 nr = glm::normalize(glm::vec3(-side * 0.9f, -0.45f));
    const float h = width * 0.5f;
    // For a run along +x, `side` is +y: a0 and b0 form the lower foot, a2 and b2 the upper one.
    // The ends stay open.
    const std::uint32_t a0 = Vertex({a - side * h, 0}, nr, {0, 0}, color);
    const std::uint32_t a1 = Vertex({a, -height}, {0, 0, -1}, {0.5f, 0}, color);
    const std::uint32_t a2 = Vertex({a + side * h, 0}, nl, {1, 0}, color);
    const std::uint32_t b0 = Vertex({b - side * h, 0}, nr, {0, 1}, color);
    const std::uint32_t b1 = Vertex({b, -height}, {0, 0, -1}, {0.5f, 1}, color);
    const std::uint32_t b2 = Vertex({b + side * h, 0}, nl, {1, 1}, color);
    Quad(a0, b0, b1, a1);
    Quad(a1, b1, b2, a2);
}

void MeshBuilder::Bevel(float r0, float r1, float z0, float z1, int steps, const glm::vec4& color) {
    // A quarter round: the normal turns from facing the player to facing out.
    constexpr int ROWS = 6;
    std::vector<std::uint32_t> prev, cur;
    for (int i = 0; i <= steps; ++i) {
        const float a = 360.0f * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 dir = Polar(1, a);
        cur.clear();
        for (int k = 0; k <= ROWS; ++k) {
            const float t = static_cast<float>(k) / ROWS * glm::half_pi<float>();
            // With r0 = 1, r1 = 1.1, z0 = 0 and z1 = 0.1, row 2 has t = 30 degrees, giving r =
            // 1.05 and z = 0.013.
            const float r = r0 + (r1 - r0) * std::sin(t);
            const float z = z0 + (z1 - z0) * (1 - std::cos(t));
            // Each part is scaled by the other extent, which keeps the normal square to the
            // surface when the bevel is wider than deep. It needs r1 > r0 and z1 > z0 to point at
            // the player and outwards.
            const glm::vec3 n = glm::normalize(glm::vec3(dir * std::sin(t) * (z1 - z0), -std::cos(t) * (r1 - r0)));
            cur.push_back(Vertex({dir * r, z}, n, dir * r, color));
        }
        if (i > 0)
            for (int k = 0; k < ROWS; ++k) Quad(prev[k], prev[k + 1], cur[k + 1], cur[k]);
        prev = cur;
    }
}

void MeshBuilder::Lathe(const glm::vec2* profile, int count, int sides, const glm::vec4& color) {
    std::vector<std::uint32_t> prev, cur;
    for (int s = 0; s <= sides; ++s) {
        const float a = 360.0f * static_cast<float>(s) / static_cast<float>(sides);
        const glm::vec2 dir = Polar(1, a);
        cur.clear();
        for (int k = 0; k < count; ++k) {
            // Normal of the profile edge around this point, turned out from the axis.
            const glm::vec2 p0 = profile[k > 0 ? k - 1 : k], p1 = profile[k + 1 < count ? k + 1 : k];
            const glm::vec2 t = glm::normalize(p1 - p0);  // along (z, r)
            // Outward holds when z falls along the profile: t = (-1, 0) gives (0, 1), straight
            // away from the axis.
            const glm::vec2 n2(t.y, -t.x);                 // (dz, dr) outward for a profile run tip to tail
            const glm::vec3 n = glm::normalize(glm::vec3(dir * n2.y, n2.x));
            cur.push_back(Vertex({dir * profile[k].y, profile[k].x}, n, {static_cast<float>(s) / sides, 0}, color));
        }
        if (s > 0)
            for (int k = 0; k + 1 < count; ++k) Quad(prev[k], cur[k], cur[k + 1], prev[k + 1]);
        prev = cur;
    }
}

}  // namespace Darts::Visuals
