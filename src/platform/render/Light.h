#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"

/// The directional key light: it shines along its object's forward (+z). The first enabled one lights the
/// scene and casts the shadow map.
class Light final : public ComponentT<Light> {
public:
    glm::vec3 color{1.0f, 0.95f, 0.85f};  ///< sRGB
    float intensity = 1.0f;
    bool castShadows = true;
    float shadowStrength = 0.75f;  ///< 0: no darkening .. 1: shadowed areas get only ambient light
    float shadowDistance = 30.0f;  ///< how far from the camera shadows are drawn, world units

    /// The light of the scene, or null when none is enabled.
    static Light* main();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline std::vector<Light*> enabledLights;
};
