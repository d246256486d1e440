/*
 * Converts vectors and rotations between glm's and Bullet's types, copying each component.
 */
#pragma once

#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

inline btVector3 ToBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(glm::quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
/* glm's constructor takes w first, whereas btQuaternion's takes it last. */
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
