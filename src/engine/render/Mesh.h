#pragma once
// Triangle mesh data; the GL renderer uploads it on first use and again when
// `version` changes.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace Engine {

struct Mesh {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<glm::vec4> colors;  // optional per-vertex tint
    std::vector<std::uint32_t> indices;
    std::uint64_t version = 0;

    void Touch() { ++version; }
    std::size_t TriangleCount() const { return indices.size() / 3; }
};

}  // namespace Engine
