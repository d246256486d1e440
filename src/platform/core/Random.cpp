#include "platform/core/Random.h"

#include <random>

namespace {

std::mt19937& Generator() {
    static std::mt19937 generator(12345u);
    return generator;
}

// Our own mapping from raw bits, so a seed gives the same draws with every standard library.
constexpr std::uint32_t kUnitSteps = 1u << 24;

}  // namespace

void Random::InitState(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps the draw uniform when the span does not divide 2^32.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t draw;
    do {
        draw = Generator()();
    } while (draw >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(draw % span));
}

float Random::value() {
    // 2^24 + 1 equally likely steps from 0 to 1 inclusive.
    const std::uint32_t step = static_cast<std::uint32_t>(Range(0, static_cast<int>(kUnitSteps) + 1));
    return static_cast<float>(step) / static_cast<float>(kUnitSteps);
}

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

glm::vec3 Random::InsideUnitSphere() {
    while (true) {
        const glm::vec3 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) return point;
    }
}

glm::vec2 Random::InsideUnitCircle() {
    while (true) {
        const glm::vec2 point(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(point, point) <= 1.0f) return point;
    }
}
