#pragma once
// Small helpers that append flat and round shapes to a mesh, in the board's
// frame: x right, y up, the face in the plane z = 0 seen from -z.
#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace Darts::Visuals {

class MeshBuilder {
public:
    explicit MeshBuilder(Engine::Mesh& mesh) : m_(mesh) {}

    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv, const glm::vec4& color);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);

    // A flat ring sector facing -z between radii r0 < r1 and angles a0 < a1
    // (degrees counter-clockwise from +x); r0 = 0 gives a pie slice. `uvScale`
    // maps board x-y to texture coordinates.
    void Sector(float r0, float r1, float a0, float a1, int steps, const glm::vec4& color, float z = 0,
                float uvScale = 1);
    // A raised round wire along a circle, or along a straight line from `a` to `b`.
    void CircleWire(float radius, float width, float height, int steps, const glm::vec4& color);
    void LineWire(const glm::vec2& a, const glm::vec2& b, float width, float height, const glm::vec4& color);
    // A ring whose surface rounds over from z0 at r0 to z1 at r1 (a bevelled rim).
    void Bevel(float r0, float r1, float z0, float z1, int steps, const glm::vec4& color);
    // A solid of revolution around the z axis through (z, radius) profile points.
    void Lathe(const glm::vec2* profile, int count, int sides, const glm::vec4& color);

private:
    Engine::Mesh& m_;
};

}  // namespace Darts::Visuals
