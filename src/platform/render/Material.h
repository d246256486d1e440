#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

/// How a surface answers the light. Colours are sRGB, as colour pickers give them. Every renderer of one mesh is drawn in a single
/// instanced call whatever its material, so materials may differ freely from coin to coin.
struct Material {
    glm::vec4 color{1.0f};          ///< albedo; alpha below 1 draws the surface see-through after opaque ones
    float metallic = 0.0f;          ///< 0 plastic .. 1 metal (specular takes the albedo's colour, sheen)
    float smoothness = 0.5f;        ///< 0 rough .. 1 mirror-like: the size and strength of the highlight
    glm::vec3 emission{0.0f};       ///< sRGB light the surface gives off itself (power coins glow)
    float emissionStrength = 1.0f;  ///< multiplies `emission`

    bool isTransparent() const { return color.a < 0.999f; }
};
