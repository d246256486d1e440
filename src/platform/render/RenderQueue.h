#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

class Mesh;
class MeshRenderer;

/// What the shaders receive for each drawn copy of a mesh; the layout the instance buffer holds.
struct InstanceData {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    glm::vec4 surface{0.0f};   ///< metallic, smoothness, receives shadows (0/1), unused
    glm::vec4 emission{0.0f};  ///< rgb already multiplied by the strength
};

/// Copies of one mesh drawn in one instanced call: a run of the queue's instances.
struct MeshBatch {
    std::shared_ptr<const Mesh> mesh;
    std::size_t firstInstance = 0;
    std::size_t instanceCount = 0;
    bool transparent = false;
    bool castShadows = false;
};

/// Sorts a frame's renderers into batches, one per mesh (split only by see-through and shadow casting), so the
/// number of draw calls follows the number of distinct meshes and not the number of objects. Needs no GL.
class RenderQueue {
public:
    void Build(const std::vector<MeshRenderer*>& renderers);

    /// Every instance, batch by batch.
    const std::vector<InstanceData>& instances() const { return instanceList; }
    /// Opaque batches first, then see-through ones; within each, in order of mesh creation.
    const std::vector<MeshBatch>& batches() const { return batchList; }

private:
    struct Entry {
        bool transparent;
        std::uint64_t meshId;
        bool castShadows;
        const MeshRenderer* renderer;
    };

    std::vector<Entry> entries;  // reused every frame
    std::vector<InstanceData> instanceList;
    std::vector<MeshBatch> batchList;
};
