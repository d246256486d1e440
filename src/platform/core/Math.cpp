/*
 * Converts between Euler degrees and quaternions. Both directions assume the product qy * qx * qz,
 * so a change of order in one must be made in the other.
 */
#include "platform/core/Math.h"

#include <cmath>

namespace {

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input: -90 stays -90 and becomes 270 here.
    if (wrapped < 0.0f) wrapped += 360.0f;
    return wrapped;
}

}  // namespace

glm::quat EulerDegrees(glm::vec3 degrees) {
    const glm::vec3 radians = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(radians.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(radians.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 ToEulerDegrees(glm::quat q) {
    // Inverse of qy * qx * qz: rotation matrix m = Ry Rx Rz.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sinX);
    float y;
    float z;
    // Near x = 90 or -90 degrees, y and z turn about the same axis and cannot be told apart, so z
    // is set to 0 and y takes the whole turn.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return glm::vec3(Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z)));
}
