/*
 * Plays a punch as a chain of swings planned in the constructor: swingEnds holds when each one
 * ends and offsets where. Move finds the swing for the current time and blends from the previous
 * offset to its own, so any time can be evaluated without replaying earlier ones.
 */
#include "platform/tween/PunchTween.h"

#include <algorithm>

namespace {

glm::vec3 ClampLength(glm::vec3 vector, float maxLength) {
    const float length = glm::length(vector);
    return length > maxLength && length > 0.0f ? vector * (maxLength / length) : vector;
}

}  // namespace

PunchTween::PunchTween(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 punch,
                       float duration, int vibrato, float elasticity)
    : Tween(duration, Ease::OutQuad), getter(std::move(get)), setter(std::move(set)) {
    elasticity = std::clamp(elasticity, 0.0f, 1.0f);
    // At least two swings, one out and one home. A vibrato of 10 over 0.5 s gives 5, ending at
    // about 0.033, 0.1, 0.2, 0.333 and 0.5 s.
    const int swings = std::max(2, static_cast<int>(static_cast<float>(vibrato) * this->duration()));
    float strength = glm::length(punch);
    const float decay = strength / static_cast<float>(swings);
    // Swing i lasts in proportion to i + 1: the 1 + 2 + ... + n parts add up to the whole duration.
    const float part = this->duration() / (static_cast<float>(swings) * static_cast<float>(swings + 1) / 2.0f);
    float end = 0.0f;
    for (int i = 0; i < swings; ++i) {
        end += part * static_cast<float>(i + 1);
        swingEnds.push_back(end);
        if (i == swings - 1) {
            offsets.emplace_back(0.0f);
        } else if (i == 0) {
            offsets.push_back(punch);
        } else if (i % 2 == 1) {
            offsets.push_back(-ClampLength(punch, strength * elasticity));
        } else {
            offsets.push_back(ClampLength(punch, strength));
        }
        // For a punch of length 1 in 5 swings, strength goes 1, 0.8, 0.6, 0.4; odd swings point
        // backwards and are also scaled by elasticity.
        strength -= decay;
    }
    // The summed parts can miss the duration by rounding, so the last end is set exactly.
    swingEnds.back() = this->duration();
}

void PunchTween::Move(float, float to, bool, bool) {
    const auto swing =
        static_cast<std::size_t>(std::min(std::lower_bound(swingEnds.begin(), swingEnds.end(), to) - swingEnds.begin(),
                                          static_cast<std::ptrdiff_t>(swingEnds.size() - 1)));
    const float swingStart = swing == 0 ? 0.0f : swingEnds[swing - 1];
    const float length = swingEnds[swing] - swingStart;
    // The ease applies to each swing separately, not to the whole tween.
    const float progress = Evaluate(ease(), length > 0.0f ? (to - swingStart) / length : 1.0f);
    const glm::vec3 from = swing == 0 ? glm::vec3(0.0f) : offsets[swing - 1];
    // The weighted sum makes the last swing land on exactly zero offset, so the value returns to its start.
    setter(startValue + (from * (1.0f - progress) + offsets[swing] * progress));
}
