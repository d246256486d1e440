#include "machine/Mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

glm::vec3 Mover::PositionAt(double clockSeconds) const {
    const double t = clockSeconds * speed;
    const double folded = std::clamp(t - 2.0 * std::floor(t / 2.0), 0.0, 2.0);
    const auto p = static_cast<float>(std::clamp(1.0 - std::abs(folded - 1.0), 0.0, 1.0));
    return pos2 + (pos1 - pos2) * p;
}

void Mover::Update() { transform().SetPosition(PositionAt(Time::time())); }
