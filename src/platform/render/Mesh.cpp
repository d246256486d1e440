#include "platform/render/Mesh.h"

#include <glm/common.hpp>

#include "platform/core/Assert.h"

namespace {
std::uint64_t nextMeshId = 1;
}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices)
    : vertexList(std::move(vertices)), indexList(std::move(indices)), meshId(nextMeshId++) {
    LB_ASSERT(indexList.size() % 3 == 0);
    for (const std::uint32_t index : indexList) LB_ASSERT(index < vertexList.size());
    if (vertexList.empty()) return;
    minCorner = maxCorner = vertexList.front().position;
    for (const MeshVertex& vertex : vertexList) {
        minCorner = glm::min(minCorner, vertex.position);
        maxCorner = glm::max(maxCorner, vertex.position);
    }
}
