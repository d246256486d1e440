#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

class Mesh;
class Texture2D;
struct Material;

/// How a portrait frames its subject.
struct PortraitView {
    /// The subject's turn before the camera, which stands on its +z side looking back at it, upright, as the
    /// game's camera looks at the machine (left-handed: the subject's +x is on the picture's left). Unturned, the
    /// subject shows its +z face; a yaw and a tilt give a three-quarter view from above.
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::ivec2 size{128, 128};  ///< pixels
    int supersample = 3;        ///< samples a pixel on each axis, for smooth edges
    float margin = 0.06f;       ///< share of the picture left free round the subject on each side
};

/// Draws one mesh into a picture for the interface, on the CPU, so it needs no GPU and works the same headless:
/// the material answers a fixed studio light as the scene's lit shader answers the key light, the subject is
/// fitted to the picture, and the background stays transparent (straight alpha, edges anti-aliased).
class MeshPortrait {
public:
    static std::unique_ptr<Texture2D> Render(const Mesh& mesh, const Material& material, const PortraitView& view);
};
