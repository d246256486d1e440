#include "machine/Mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {

// Into 0..2; rounding can make a tiny negative phase come out as 2, which is 0 again.
double Fold(double phase) {
    const double folded = phase - 2.0 * std::floor(phase / 2.0);
    return folded >= 2.0 || folded < 0.0 ? 0.0 : folded;
}

}  // namespace

glm::vec3 Mover::PositionAt(double phase) const {
    const auto p = static_cast<float>(std::clamp(1.0 - std::abs(Fold(phase) - 1.0), 0.0, 1.0));
    return pos2 + (pos1 - pos2) * p;
}

void Mover::SetPhase(double phase) {
    strokePhase = Fold(phase);
    transform().SetPosition(PositionAt(strokePhase));
}

void Mover::OnEnable() { transform().SetPosition(PositionAt(strokePhase)); }

// Set before the step, so the step carries the pusher's body here and it shoves with one step's speed.
void Mover::FixedUpdate() { SetPhase(strokePhase + speed * Time::fixedDeltaTime()); }
