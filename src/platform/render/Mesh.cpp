/*
 * Turns triangles, handed over at once or produced on first read, into stored arrays with a
 * bounding box, using one once-flag so that threads racing to read first wait for a single fill.
 */
#include "platform/render/Mesh.h"

#include <atomic>

#include <glm/common.hpp>

#include "platform/core/Assert.h"

namespace {
std::atomic<std::uint64_t> nextMeshId{1};
}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) : meshId(nextMeshId++) {
    // Spending the flag here makes Get skip its own block, which would otherwise call the empty
    // `making`.
    std::call_once(madeOnce, [&] { made = Measure({std::move(vertices), std::move(indices)}); });
}

Mesh::Mesh(std::function<Triangles()> make) : making(std::move(make)), meshId(nextMeshId++) {}

const Mesh::Made& Mesh::Get() const {
    std::call_once(madeOnce, [this] {
        made = Measure(making());
        making = nullptr;  // whatever it captured is not needed again
    });
    return made;
}

Mesh::Made Mesh::Measure(Triangles triangles) {
    Made result{std::move(triangles.vertices), std::move(triangles.indices)};
    LB_ASSERT(result.indices.size() % 3 == 0);
    for (const std::uint32_t index : result.indices) LB_ASSERT(index < result.vertices.size());
    // Without vertices there is no front() to read, so both bounds stay at zero.
    if (result.vertices.empty()) return result;
    result.boundsMin = result.boundsMax = result.vertices.front().position;
    for (const MeshVertex& vertex : result.vertices) {
        result.boundsMin = glm::min(result.boundsMin, vertex.position);
        result.boundsMax = glm::max(result.boundsMax, vertex.position);
    }
    return result;
}
