#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

/// A half-line in world space; `direction` is unit length.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

inline bool NearlyEqual(float a, float b, float epsilon = 1e-5f) {
    const float difference = a - b;
    return difference <= epsilon && difference >= -epsilon;
}

inline bool NearlyEqual(glm::vec3 a, glm::vec3 b, float epsilon = 1e-5f) {
    return NearlyEqual(a.x, b.x, epsilon) && NearlyEqual(a.y, b.y, epsilon) && NearlyEqual(a.z, b.z, epsilon);
}

/// A rotation from Euler angles in degrees, applied in the order z, x, y (the usual game-engine order).
glm::quat EulerDegrees(glm::vec3 degrees);
/// The Euler angles in degrees of a rotation, each in [0, 360), inverse of EulerDegrees.
glm::vec3 ToEulerDegrees(glm::quat rotation);
