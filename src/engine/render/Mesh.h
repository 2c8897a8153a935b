#pragma once
// Triangle mesh data; the GL renderer uploads it on first use and again when
// `version` changes.
#include <atomic>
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
    // Tells apart a new mesh that happens to reuse a freed mesh's address.
    std::uint64_t uid = NextUid();

    void Touch() { ++version; }
    std::size_t TriangleCount() const { return indices.size() / 3; }

    static std::uint64_t NextUid() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }
};

}  // namespace Engine
