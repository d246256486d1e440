#pragma once

#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

/// A perspective camera at its object's transform, looking along the object's forward (+z) with its up
/// (+y) at the top of the screen and its right (+x) on the right. Scale is ignored.
///
/// Screen points are in pixels with the origin at the bottom-left corner and y up, as Input reports them.
/// The aspect ratio follows Screen.
class Camera final : public ComponentT<Camera> {
public:
    float fieldOfView = 60.0f;                             ///< vertical, degrees
    float nearClipPlane = 0.3f;                            ///< world units, > 0
    float farClipPlane = 1000.0f;                          ///< world units, > nearClipPlane
    glm::vec4 backgroundColor{0.05f, 0.06f, 0.12f, 1.0f};  ///< sRGB the frame is cleared to

    /// The first enabled camera (in order of enabling) whose active object is tagged "MainCamera"; null if none.
    static Camera* main();

    /// Width over height of the screen.
    static float aspect();
    /// World to view space: x right, y up, z forward (the distance in front of the camera).
    glm::mat4 worldToCameraMatrix() const;
    /// View to clip space (OpenGL clip volume, depth -1 at the near plane, +1 at the far plane).
    glm::mat4 projectionMatrix() const { return ProjectionUpTo(farClipPlane); }
    /// The projection with its far plane at `distance` (shadows cover only the near part of the view).
    glm::mat4 ProjectionUpTo(float distance) const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    /// The ray from the near plane through `screenPixels`; its direction is unit length.
    Ray ScreenPointToRay(glm::vec2 screenPixels) const;
    /// x, y: screen pixels; z: distance in front of the camera along its forward (negative when behind).
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;

private:
    void OnEnable() override;
    void OnDisable() override;

    static inline std::vector<Handle<Camera>> enabledCameras;
};
