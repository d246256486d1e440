#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

/// One corner of a mesh. `color.rgb` is the vertex's own colour; `color.a` is how much the material colour
/// tints it (1: fully, as for a car's body; 0: not at all, as for its tyres and windows).
struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};
};

/// Triangles in the CPU's memory; the renderer uploads a mesh once and draws every renderer that shares it in
/// one instanced call. Immutable after construction, so sharing it between objects is safe.
class Mesh {
public:
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<MeshVertex>& vertices() const { return vertexList; }
    /// Three per triangle, counter-clockwise seen from outside.
    const std::vector<std::uint32_t>& indices() const { return indexList; }
    std::size_t triangleCount() const { return indexList.size() / 3; }
    glm::vec3 boundsMin() const { return minCorner; }
    glm::vec3 boundsMax() const { return maxCorner; }
    /// Unique for the process's lifetime (never reused, unlike an address).
    std::uint64_t id() const { return meshId; }

private:
    std::vector<MeshVertex> vertexList;
    std::vector<std::uint32_t> indexList;
    glm::vec3 minCorner{0.0f};
    glm::vec3 maxCorner{0.0f};
    std::uint64_t meshId;
};
