#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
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
/// one instanced call. Immutable once made, so sharing it between objects is safe.
class Mesh {
public:
    struct Triangles {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
    };

    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    /// A mesh that `make` makes the first time anything reads it, on whichever thread that is: a game that is
    /// never drawn (headless) never pays for its meshes.
    explicit Mesh(std::function<Triangles()> make);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<MeshVertex>& vertices() const { return Get().vertices; }
    /// Three per triangle, counter-clockwise seen from outside.
    const std::vector<std::uint32_t>& indices() const { return Get().indices; }
    std::size_t triangleCount() const { return Get().indices.size() / 3; }
    glm::vec3 boundsMin() const { return Get().boundsMin; }
    glm::vec3 boundsMax() const { return Get().boundsMax; }
    /// Unique for the process's lifetime (never reused, unlike an address). Known before the mesh is made.
    std::uint64_t id() const { return meshId; }

private:
    struct Made {
        std::vector<MeshVertex> vertices;
        std::vector<std::uint32_t> indices;
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
    };
    static Made Measure(Triangles triangles);
    const Made& Get() const;

    mutable std::function<Triangles()> making;
    mutable std::once_flag madeOnce;
    mutable Made made;  // written once, under madeOnce
    std::uint64_t meshId;
};
