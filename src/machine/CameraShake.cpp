/*
 * Offsets the camera randomly while shakeDuration is positive, then holds it at rest.
 */
#include "machine/CameraShake.h"

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void CameraShake::OnEnable() { originalPos = transform().localPosition(); }

void CameraShake::Update() {
    if (shakeDuration > 0.0f) {
        // Measured from originalPos, not the current position, so offsets do not accumulate.
        transform().SetLocalPosition(originalPos + Random::InsideUnitSphere() * shakeAmount);
        shakeDuration -= Time::deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0.0f;
        transform().SetLocalPosition(originalPos);
    }
}
