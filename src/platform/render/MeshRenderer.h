#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"

class Mesh;

/// Draws a mesh at its object's transform with a material. Renderers sharing a mesh are drawn together in one
/// instanced call (and one in the shadow pass), so adding coins adds no draw calls.
class MeshRenderer final : public ComponentT<MeshRenderer> {
public:
    std::shared_ptr<const Mesh> mesh;
    Material material;
    bool castShadows = true;
    bool receiveShadows = true;

    /// Every enabled renderer on an active object, in order of enabling.
    static const std::vector<MeshRenderer*>& enabledRenderers() { return enabledList; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<MeshRenderer*> enabledList;
    std::size_t listSlot = 0;
};
