/*
 * Builds tweens and hands them to the running engine's TweenSystem, returning a reference for
 * chained settings. The To overloads share one template, and the Transform functions wrap a getter
 * and setter pair around a Transform before going through To or Punch. Those tweens carry the
 * GameObject as their target, which is what ties their lifetime to it and lets KillTweensOf find
 * them.
 */
#include "platform/tween/Tweens.h"

#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/PropertyTween.h"
#include "platform/tween/PunchTween.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenSystem.h"

namespace {

// T is deduced from the two functions and `end` alike, so they must agree on one value type.
// Ownership passes to the system first; the reference from Add stays good because the tween itself
// lives on the heap and only its pointer moves.
template <class T>
Tween& MakeTo(std::function<T()> getter, std::function<void(T)> setter, T end, float duration, Object* target) {
    auto tween = std::make_unique<PropertyTween<T>>(std::move(getter), std::move(setter), end, duration);
    return TweenSystem::Current().Add(std::move(tween)).SetTarget(target);
}

}  // namespace

namespace Tweens {

Tween& To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration, Object* target) {
    return MakeTo(std::move(getter), std::move(setter), end, duration, target);
}

Tween& To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end, float duration,
          Object* target) {
    return MakeTo(std::move(getter), std::move(setter), end, duration, target);
}

Tween& To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end, float duration,
          Object* target) {
    return MakeTo(std::move(getter), std::move(setter), end, duration, target);
}

Tween& To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end, float duration,
          Object* target) {
    return MakeTo(std::move(getter), std::move(setter), end, duration, target);
}

// Kept apart from the glm::vec4 overload because a rotation is not blended channel by channel.
Tween& To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat end, float duration,
          Object* target) {
    return MakeTo(std::move(getter), std::move(setter), end, duration, target);
}

// `punch` is an offset from the starting value and not an end value, so the vector finishes where
// it began.
Tween& Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 punch, float duration,
             int vibrato, float elasticity, Object* target) {
    auto tween =
        std::make_unique<PunchTween>(std::move(getter), std::move(setter), punch, duration, vibrato, elasticity);
    return TweenSystem::Current().Add(std::move(tween)).SetTarget(target);
}

// The lambdas hold the Transform by pointer: safe because the tween targets its GameObject, which owns it, and a
// tween never calls its getter or setter once its target is gone.
Tween& Scale(Transform& transform, glm::vec3 end, float duration) {
    // The lambdas copy this pointer. Capturing the `transform` parameter by reference would read
    // less clearly as what it is, a borrowed object that must outlive the calls.
    Transform* const t = &transform;
    return To([t] { return t->localScale(); }, [t](glm::vec3 value) { t->SetLocalScale(value); }, end, duration,
              &transform.gameObject());
}

// Every axis ends at the same value, whatever proportions the scale had: 0.5 leads to (0.5, 0.5,
// 0.5).
Tween& Scale(Transform& transform, float end, float duration) { return Scale(transform, glm::vec3(end), duration); }

Tween& LocalPosition(Transform& transform, glm::vec3 end, float duration) {
    Transform* const t = &transform;
    return To([t] { return t->localPosition(); }, [t](glm::vec3 value) { t->SetLocalPosition(value); }, end, duration,
              &transform.gameObject());
}

Tween& LocalRotation(Transform& transform, glm::quat end, float duration) {
    Transform* const t = &transform;
    return To([t] { return t->localRotation(); }, [t](glm::quat value) { t->SetLocalRotation(value); }, end, duration,
              &transform.gameObject());
}

// The three angles become a single orientation before the tween starts, so the path is one turn
// and not three separate angles. From no rotation, 350 degrees about one axis turns 10 degrees
// backwards, and 360 gives no visible spin.
Tween& LocalEulerAngles(Transform& transform, glm::vec3 endDegrees, float duration) {
    return LocalRotation(transform, EulerDegrees(endDegrees), duration);
}

// The swings are around the scale read when the tween begins. Started while a Scale tween is
// halfway, it would return to that halfway scale, so kill the other one first if the resting size
// matters.
Tween& PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato, float elasticity) {
    Transform* const t = &transform;
    return Punch([t] { return t->localScale(); }, [t](glm::vec3 value) { t->SetLocalScale(value); }, punch, duration,
                 vibrato, elasticity, &transform.gameObject());
}

// The whole wait sits in the delay and the loop itself lasts 0 seconds: a call after 2 seconds has
// a full duration of 2 + 0 and completes there. No target is set here, so the callback runs
// regardless of which objects are gone unless the caller adds one.
Tween& DelayedCall(float delaySeconds, std::function<void()> callback, bool realtime) {
    return TweenSystem::Current()
        .Add(std::make_unique<Tween>(0.0f, Ease::Linear))
        .SetDelay(delaySeconds)
        .SetUpdate(realtime)
        .OnComplete(std::move(callback));
}

// Add returns the type it was given, so the caller gets a Sequence and not a plain Tween.
Sequence& NewSequence() { return TweenSystem::Current().Add(std::make_unique<Sequence>()); }

int KillTweensOf(const Object& target, bool complete) { return TweenSystem::Current().KillTweensOf(target, complete); }

// Matching is by GameObject, so scale, position and rotation tweens are killed together; to stop
// just one, keep a TweenHandle to it.
int KillTweensOf(const Transform& transform, bool complete) { return KillTweensOf(transform.gameObject(), complete); }

}  // namespace Tweens
