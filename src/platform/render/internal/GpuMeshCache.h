#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include <epoxy/gl.h>

class Mesh;

/// A mesh uploaded to the GPU: its vertex array reads the mesh's vertices and, per instance, the renderer's
/// shared instance buffer.
struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLsizei indexCount = 0;
};

/// Uploads each mesh once, on first use, and frees it once no renderer holds the mesh any more.
class GpuMeshCache {
public:
    explicit GpuMeshCache(GLuint instanceBuffer) : instanceBuffer(instanceBuffer) {}
    GpuMeshCache(const GpuMeshCache&) = delete;
    GpuMeshCache& operator=(const GpuMeshCache&) = delete;
    ~GpuMeshCache();

    const GpuMesh& Get(const std::shared_ptr<const Mesh>& mesh);
    /// Binds `mesh`'s vertex array with its per-instance attributes starting at instance `first`.
    void BindInstances(const GpuMesh& mesh, std::size_t first) const;
    /// Frees the GPU copies of meshes that no longer exist.
    void ReleaseUnused();
    std::size_t size() const { return entries.size(); }

private:
    struct Entry {
        GpuMesh gpu;
        std::weak_ptr<const Mesh> source;
    };

    GpuMesh Upload(const Mesh& mesh) const;
    static void Free(const GpuMesh& mesh);

    GLuint instanceBuffer;
    std::unordered_map<std::uint64_t, Entry> entries;
};
