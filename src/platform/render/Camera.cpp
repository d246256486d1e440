/*
 * Converts between world space and screen pixels, and picks the main camera from a shared list
 * that OnEnable and OnDisable maintain. The matrices are rebuilt from the transform, the lens
 * fields and the Screen size on each call, so nothing cached can go stale. ScreenPointToRay and
 * WorldToScreenPoint run the same view-projection in opposite directions.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"

namespace {

// Maps 0..size to -1..1 without flipping y: at a width of 800, x = 200 gives 2 * 200 / 800 - 1 =
// -0.5.
glm::vec2 ScreenToNdc(glm::vec2 screenPixels) {
    return {2.0f * screenPixels.x / static_cast<float>(Screen::width()) - 1.0f,
            2.0f * screenPixels.y / static_cast<float>(Screen::height()) - 1.0f};
}

}  // namespace

Camera* Camera::main() {
    // Dead handles go first, because the loop dereferences Get() unchecked.
    std::erase_if(enabledCameras, [](const Handle<Camera>& camera) { return !camera; });
    for (const Handle<Camera>& handle : enabledCameras) {
        Camera* camera = handle.Get();
        if (camera->isActiveAndEnabled() && camera->gameObject().CompareTag("MainCamera")) return camera;
    }
    return nullptr;
}

void Camera::OnEnable() {
    const Handle<Camera> self(this);
    if (std::find(enabledCameras.begin(), enabledCameras.end(), self) == enabledCameras.end()) {
        enabledCameras.push_back(self);
    }
}

// Erasing here means a camera enabled again joins the end of the list, behind those that stayed
// enabled.
void Camera::OnDisable() { std::erase(enabledCameras, Handle<Camera>(this)); }

float Camera::aspect() { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& pose = transform();
    // Rotation applies before translation; scale is left out, so view z stays in world units.
    const glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), pose.position()) * glm::mat4_cast(pose.rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::ProjectionUpTo(float distance) const {
    // Left-handed: the camera looks down +z of its own space, as its transform's forward does.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, distance);
}

Ray Camera::ScreenPointToRay(glm::vec2 screenPixels) const {
    const glm::vec2 ndc = ScreenToNdc(screenPixels);
    const glm::mat4 clipToWorld = glm::inverse(viewProjectionMatrix());
    const glm::vec4 nearPoint = clipToWorld * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec4 farPoint = clipToWorld * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w different from 1, so dividing by it is needed to get world
    // positions.
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 end = glm::vec3(farPoint) / farPoint.w;
    return Ray{origin, glm::normalize(end - origin)};
}

glm::vec3 Camera::WorldToScreenPoint(glm::vec3 world) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
    const glm::vec4 clip = projectionMatrix() * view;
    // clip.w equals view.z in this projection, so x and y come out mirrored for points behind the
    // camera and are not finite at z = 0.
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(Screen::width()),
            (ndc.y + 1.0f) * 0.5f * static_cast<float>(Screen::height()), view.z};
}
