#pragma once

#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

/// Swings a vector value around the value it had when the tween began: first out by `punch`, then back past the
/// start, each swing smaller and slower than the one before, ending exactly on the start value.
class PunchTween final : public Tween {
public:
    /// `vibrato`: swings per second; `elasticity` in [0, 1]: how far the back swings go (1: as far as the out swing).
    PunchTween(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 punch,
               float duration, int vibrato, float elasticity);

private:
    void Begin() override { startValue = getter(); }
    void Move(float from, float to, bool entering, bool fireCallbacks) override;

    std::function<glm::vec3()> getter;
    std::function<void(glm::vec3)> setter;
    glm::vec3 startValue{0.0f};
    std::vector<glm::vec3> offsets;  // where each swing ends, from the start value; the last is zero
    std::vector<float> swingEnds;    // seconds into the tween at which each swing ends
};
