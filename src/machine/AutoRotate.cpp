/*
 * Adds a small turn per frame, scaled by frame time.
 */
#include "machine/AutoRotate.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void AutoRotate::Update() {
    // Normalizing a zero vector would give NaN.
    if (axis == glm::vec3(0.0f)) return;
    const glm::quat turn = glm::angleAxis(glm::radians(Speed * Time::deltaTime()), glm::normalize(axis));
    transform().SetLocalRotation(transform().localRotation() * turn);
}
