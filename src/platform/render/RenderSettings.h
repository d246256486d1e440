#pragma once

#include <glm/vec3.hpp>

/// The scene's light apart from the key light: the ambient fill and the fog. Scene builders set
/// `RenderSettings::current()`; `RenderSettings::current() = {}` brings back the defaults.
struct RenderSettings {
    /// sRGB light reaching every surface from the sky (upper hemisphere) and the ground (lower).
    glm::vec3 ambientSky{0.30f, 0.34f, 0.45f};
    glm::vec3 ambientGround{0.10f, 0.09f, 0.10f};
    /// sRGB fog between fogStart and fogEnd (world units from the camera); fogEnd <= fogStart turns it off.
    glm::vec3 fogColor{0.05f, 0.06f, 0.12f};
    float fogStart = 0.0f;
    float fogEnd = 0.0f;

    static RenderSettings& current() {
        static RenderSettings settings;
        return settings;
    }
};
