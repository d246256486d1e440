#include "ui/HeartbeatAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

// Real time, so the first beat comes as promised even while the game is paused; dropped if the element goes.
void HeartbeatAnimation::Start() {
    Tweens::DelayedCall(
        initialDelay, [this] { StartBeating(); }, true)
        .SetTarget(this);
}

void HeartbeatAnimation::StartBeating() {
    const float half = animationDuration * 0.5f;
    Sequence& beat = Tweens::NewSequence();
    beat.AppendInterval(animationEndDelay);
    beat.Append(Tweens::Scale(transform(), scaleUpSize, half).SetEase(Ease::InOutQuad));
    beat.Append(Tweens::Scale(transform(), 1.0f, half).SetEase(Ease::InOutQuad));
    beat.SetLoops(-1, LoopType::Restart).SetTarget(&gameObject());
}
