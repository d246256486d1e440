/*
 * Turns the frame's renderers into instance data and the batches that index it. Build filters them
 * into entries, sorts the entries by one key, then walks them once, appending an instance per
 * entry and opening a batch wherever the key changes. Both lists grow in that walk, so a batch's
 * range lines up with its instances.
 */
#include "platform/render/RenderQueue.h"

#include <algorithm>
#include <tuple>

#include "platform/core/GameObject.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/internal/ColorSpace.h"

namespace {

InstanceData InstanceOf(const MeshRenderer& renderer) {
    const Material& material = renderer.material;
    InstanceData instance;
    instance.model = renderer.transform().localToWorldMatrix();
    instance.color = glm::vec4(SrgbToLinear(glm::vec3(material.color)), material.color.a);
    instance.surface = {material.metallic, material.smoothness, renderer.receiveShadows ? 1.0f : 0.0f, 0.0f};
    instance.emission = glm::vec4(SrgbToLinear(material.emission) * material.emissionStrength, 0.0f);
    return instance;
}

}  // namespace

void RenderQueue::Build(const std::vector<MeshRenderer*>& renderers) {
    entries.clear();
    instanceList.clear();
    batchList.clear();
    for (const MeshRenderer* renderer : renderers) {
        if (!renderer->mesh || renderer->mesh->indices().empty()) continue;
        const bool transparent = renderer->material.isTransparent();
        // See-through surfaces stay out of the shadow map: the cabinet's glass must not darken the playfield.
        entries.push_back({transparent, renderer->mesh->id(), renderer->castShadows && !transparent, renderer});
    }
    const auto key = [](const Entry& entry) { return std::tie(entry.transparent, entry.meshId, entry.castShadows); };
    // False sorts before true, so opaque entries lead, and the main pass relies on that to stop at
    // the first see-through batch. Stability keeps entries with equal keys in list order.
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) { return key(a) < key(b); });
    instanceList.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        // Meshes 7, 7, 9 with equal flags give batches starting at 0 and 2, with counts 2 and 1.
        if (i == 0 || key(entry) != key(entries[i - 1])) {
            batchList.push_back({entry.renderer->mesh, instanceList.size(), 0, entry.transparent, entry.castShadows});
        }
        instanceList.push_back(InstanceOf(*entry.renderer));
        ++batchList.back().instanceCount;
    }
}
