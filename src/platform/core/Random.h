#pragma once

#include <cstdint>

#include "platform/core/Math.h"

/// The game's one seedable generator; draws are uniform.
class Random {
public:
    static void InitState(std::uint32_t seed);
    /// Whole number in [lo, hi): the upper bound is excluded. Returns lo when hi <= lo.
    static int Range(int lo, int hi);
    /// Real number in [lo, hi]: both ends included.
    static float Range(float lo, float hi);
    /// Real number in [0, 1].
    static float value();
    /// A point inside (or on) the unit sphere.
    static glm::vec3 InsideUnitSphere();
    /// A point inside (or on) the unit circle.
    static glm::vec2 InsideUnitCircle();
};
