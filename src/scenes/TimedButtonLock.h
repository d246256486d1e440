#pragma once

#include <cstdint>

#include <glm/vec2.hpp>

#include "rewards/TimeType.h"

class Button;
class Scene;
class TimedButton;

/// How often a metered button may be used, chosen with the scene.
struct TimedButtonLimits {
    const char* uniqueButtonName;
    std::int32_t howManyFree;
    std::int32_t waitTime;
    TimeType timeType;
};

/// Where a lock's parts go, in canvas units from the button's centre.
struct TimedLockLayout {
    float coverCorner;  ///< rounding of the dark cover laid over the whole button
    glm::vec2 padlockPosition;
    float padlockSize;
    glm::vec2 timerPosition;
    glm::vec2 timerSize;
    float timerFontSize;
    bool timerOnPill;  ///< the countdown has a backing of its own (where it lies beyond the cover)
};

/// Meters buttons of the interface: a TimedButton on the button, and its lock over it, a dark cover with a
/// padlock and the countdown. A tap on the lock shakes the countdown.
namespace TimedButtonLock {

TimedButton* Attach(Scene& scene, Button& button, const TimedButtonLimits& limits, const TimedLockLayout& layout);

}  // namespace TimedButtonLock
