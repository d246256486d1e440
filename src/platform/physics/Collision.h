#pragma once

#include <vector>

#include "platform/core/Math.h"

class GameObject;
class Rigidbody;

/// One point where two colliders touch, in world space; `normal` points from the other object towards this one.
struct ContactPoint {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f;  ///< negative when penetrating
};

/// A new touching pair, as seen from one of its two objects. Valid for the duration of the call.
class Collision {
public:
    GameObject* gameObject = nullptr;  ///< the other object (the one holding its Rigidbody, or its collider)
    Rigidbody* rigidbody = nullptr;    ///< the other object's body; null for a static collider
    glm::vec3 relativeVelocity{0.0f};  ///< the other's velocity minus this one's at first touch, m/s
    std::vector<ContactPoint> contacts;
};
