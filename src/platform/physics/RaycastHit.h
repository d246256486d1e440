#pragma once

#include "platform/core/Math.h"

class GameObject;
class Rigidbody;

/// The closest collider a ray met.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    GameObject* gameObject = nullptr;  ///< the object carrying the collider that was hit
    Rigidbody* rigidbody = nullptr;    ///< its body, or null for a static collider
};
