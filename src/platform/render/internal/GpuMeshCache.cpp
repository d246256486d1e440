/*
 * Copies meshes into GL buffers on demand and prepares them for instanced drawing. Get looks a
 * mesh up by id and uploads it on a miss; BindInstances then aims its vertex array at a batch in
 * the shared instance buffer, which has to happen before the draw. ReleaseUnused drops entries
 * whose mesh has died, and the destructor frees the rest. The GL calls need the context current,
 * in the destructor too.
 */
#include "platform/render/internal/GpuMeshCache.h"

#include <cstddef>

#include "platform/render/Mesh.h"
#include "platform/render/RenderQueue.h"

namespace {

// Attribute locations shared by the lit and shadow shaders.
constexpr GLuint kPosition = 0;
constexpr GLuint kNormal = 1;
constexpr GLuint kColor = 2;
constexpr GLuint kFirstInstanceAttribute = 3;  // four model columns, colour, surface, emission
constexpr GLuint kInstanceAttributes = 7;

const void* Offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

}  // namespace

GpuMeshCache::~GpuMeshCache() {
    for (const auto& [id, entry] : entries) Free(entry.gpu);
}

const GpuMesh& GpuMeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    const auto found = entries.find(mesh->id());
    if (found != entries.end()) return found->second.gpu;
    // The entry keeps a weak pointer, so caching does not keep the mesh alive. The returned
    // reference survives later inserts, since the map does not move its nodes, but not the erasing
    // of its entry.
    return entries.emplace(mesh->id(), Entry{Upload(*mesh), mesh}).first->second.gpu;
}

GpuMesh GpuMeshCache::Upload(const Mesh& mesh) const {
    GpuMesh gpu;
    gpu.indexCount = static_cast<GLsizei>(mesh.indices().size());
    glGenVertexArrays(1, &gpu.vertexArray);
    glBindVertexArray(gpu.vertexArray);
    glGenBuffers(1, &gpu.vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices().size() * sizeof(MeshVertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glGenBuffers(1, &gpu.indexBuffer);
    // The vertex array records this binding, so it must be bound first and stay bound; a draw then
    // finds its indices without binding them again.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices().size() * sizeof(std::uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(MeshVertex, color)));
    // Only the enabling and the divisor are set here: divisor 1 steps an attribute once per
    // instance instead of once per vertex. The pointers wait for BindInstances.
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + i);
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
    glBindVertexArray(0);
    return gpu;
}

void GpuMeshCache::BindInstances(const GpuMesh& mesh, std::size_t first) const {
    glBindVertexArray(mesh.vertexArray);
    // glVertexAttribPointer captures the buffer bound at the time of the call, so the instance
    // buffer is bound before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // No base-instance draws in GL ES 3.0: point the per-instance attributes at the batch instead.
    const std::size_t base = first * sizeof(InstanceData);
    const auto stride = static_cast<GLsizei>(sizeof(InstanceData));
    // InstanceData must begin with seven vec4 in attribute order. With first = 10, attribute 5 (i
    // = 2) starts ten whole instances plus 32 bytes into the buffer.
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glVertexAttribPointer(kFirstInstanceAttribute + i, 4, GL_FLOAT, GL_FALSE, stride,
                              Offset(base + i * sizeof(glm::vec4)));
    }
}

void GpuMeshCache::ReleaseUnused() {
    std::erase_if(entries, [](const auto& item) {
        if (!item.second.source.expired()) return false;
        Free(item.second.gpu);
        return true;
    });
}

void GpuMeshCache::Free(const GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
}
