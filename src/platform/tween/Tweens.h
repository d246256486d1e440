#pragma once

#include <functional>

#include "platform/core/Math.h"

class Object;
class Sequence;
class Transform;
class Tween;

/// Making tweens on the running engine's TweenSystem. Each returns the new tween for chained settings, e.g.
/// `Tweens::Scale(panel, 1.0f, 0.35f).SetEase(Ease::OutBack).OnComplete(...)`; the reference lasts for the call,
/// keep a TweenHandle across frames. Nothing moves before the next frame's Advance.
namespace Tweens {

/// Moves a value from what `getter` reads when the tween begins to `end` over `duration` seconds. `target` is the
/// object whose state the getter and setter touch (null: none): once it is gone the tween is dropped quietly.
Tween& To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration, Object* target);
Tween& To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter, glm::vec2 end, float duration,
          Object* target);
Tween& To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 end, float duration,
          Object* target);
/// Colours: RGBA, each channel interpolated on its own.
Tween& To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter, glm::vec4 end, float duration,
          Object* target);
/// Rotations turn the short way.
Tween& To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter, glm::quat end, float duration,
          Object* target);
/// Swings a vector around its value at the start and returns to it exactly: out by `punch`, back past the start,
/// `vibrato` swings per second (at least 2 in all), each smaller by the same step; `elasticity` in [0, 1] scales
/// the back swings (1: as far as the out swing). Default ease OutQuad, applied to each swing.
Tween& Punch(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter, glm::vec3 punch, float duration,
             int vibrato, float elasticity, Object* target);

/// Transform tweens target the transform's GameObject.
Tween& Scale(Transform& transform, glm::vec3 end, float duration);
Tween& Scale(Transform& transform, float end, float duration);
Tween& LocalPosition(Transform& transform, glm::vec3 end, float duration);
Tween& LocalRotation(Transform& transform, glm::quat end, float duration);
/// The local rotation to these Euler degrees (see EulerDegrees), the short way.
Tween& LocalEulerAngles(Transform& transform, glm::vec3 endDegrees, float duration);
Tween& PunchScale(Transform& transform, glm::vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

/// Calls `callback` once after `delaySeconds` of game time, or of real time with `realtime`. Set a target when the
/// callback uses an object that may go first (`.SetTarget(this)`).
Tween& DelayedCall(float delaySeconds, std::function<void()> callback, bool realtime = false);
/// An empty sequence to fill in this frame.
Sequence& NewSequence();

/// Kills every tween made with `target` as its target (inside sequences too); returns how many.
int KillTweensOf(const Object& target, bool complete = false);
/// The tweens made by the Transform functions above on this transform (and any others targeting its GameObject).
int KillTweensOf(const Transform& transform, bool complete = false);

}  // namespace Tweens
