#include "app/Autoplayer.h"

#include "platform/core/Random.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"

namespace {
// The part of the playfield a player can see and tap, in world units on its surface.
constexpr float kTapHalfWidth = 2.5f;
constexpr float kTapBack = -2.2f;
constexpr float kTapFront = 6.5f;
}  // namespace

Autoplayer::Autoplayer(ScriptedInput& input, double tapsPerSecond)
    : input(input), interval(tapsPerSecond > 0.0 ? 1.0 / tapsPerSecond : 0.0) {}

void Autoplayer::BeforeFrame(float frameSeconds) {
    if (interval <= 0.0) return;
    sinceLastTap += frameSeconds;
    const Camera* camera = Camera::main();
    while (sinceLastTap >= interval) {
        sinceLastTap -= interval;
        if (!camera) continue;
        const glm::vec3 spot{Random::Range(-kTapHalfWidth, kTapHalfWidth), 0.0f, Random::Range(kTapBack, kTapFront)};
        const glm::vec3 screen = camera->WorldToScreenPoint(spot);
        input.Tap({screen.x, screen.y});
    }
}
