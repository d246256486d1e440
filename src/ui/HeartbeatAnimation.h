#pragma once

#include "platform/core/Component.h"

/// Makes its element beat, over and over from its start: a pause, a quick grow to `scaleUpSize`, the same quick
/// shrink back to 1. With the defaults the first beat tops out 1.75 s after the start and one follows every 1.5 s.
class HeartbeatAnimation final : public ComponentT<HeartbeatAnimation> {
public:
    float initialDelay = 0.5f;       ///< seconds of real time before the first beat cycle
    float animationEndDelay = 1.0f;  ///< seconds of pause at the start of every cycle
    float scaleUpSize = 1.2f;        ///< uniform scale at the top of a beat
    float animationDuration = 0.5f;  ///< seconds of one beat, half growing and half shrinking

protected:
    void Start() override;

private:
    void StartBeating();
};
