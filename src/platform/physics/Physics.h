#pragma once

#include <cstdint>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

/// Queries of the running engine's physics world.
class Physics {
public:
    static constexpr std::uint32_t kAllLayers = 0xffffffffu;
    static constexpr float kInfinity = 1e30f;

    /// The closest hit within `maxDistance` on a collider whose layer is in `layerMask`; false without a world.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = kAllLayers);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    /// The mask bit of a layer.
    static constexpr std::uint32_t LayerBit(int layer) { return 1u << layer; }
};
