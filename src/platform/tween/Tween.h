#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

/// How a looping tween starts each new loop.
enum class LoopType {
    Restart,  ///< jumps back to the start and plays forward again
    Yoyo,     ///< plays back from where the previous loop ended
};

/// Something that plays over time: a value moving through a getter/setter, a punch, a sequence, or a plain wait
/// (a delayed call). Made through the functions in Tweens.h and owned by the TweenSystem (or by the Sequence it was
/// added to); configure it with the chainable setters right after making it, keep a TweenHandle to it across
/// frames. It starts advancing in the frame after the one that made it.
class Tween : public Object {
public:
    /// A plain wait of `duration` seconds (a delayed call is one); subclasses move values while it plays.
    Tween(float duration, Ease defaultEase);
    Tween(const Tween&) = delete;

    /// Default OutQuad (Linear for sequences).
    Tween& SetEase(Ease curve);
    /// Seconds to wait before the first loop; not repeated by loops.
    Tween& SetDelay(float seconds);
    /// `count` plays in all (1: once); -1 repeats until killed. Values below 1 other than -1 mean once.
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Real time ignores the time scale (Time::unscaledDeltaTime); game time (the default) stops at time scale 0.
    Tween& SetUpdate(bool realtime);
    /// The end value is an offset from the value at the start. Call before From.
    Tween& SetRelative(bool relative = true);
    /// Plays from the given end value back to the current one; the given value is applied at once.
    Tween& From();
    /// The object the tween works on (may be null: none). Once it is gone the tween is dropped quietly, without its
    /// callbacks, and its getter and setter are never called again. KillTweensOf finds tweens by it.
    Tween& SetTarget(Object* target);
    /// Called once, after the last loop's end value is applied (or by Kill with `complete`).
    Tween& OnComplete(std::function<void()> callback);

    /// Stops the tween for good. With `complete` it first jumps to its end (for endless loops: the end of the
    /// current loop) and runs OnComplete.
    void Kill(bool complete = false);

    /// Neither finished nor killed (it may still be waiting out its delay).
    bool isActive() const { return !finished; }
    /// Seconds of one loop, without the delay.
    float duration() const { return loopDuration; }
    /// Delay plus every loop; infinite for endless loops.
    double fullDuration() const;
    bool isRealtime() const { return realtime; }
    bool isEndless() const { return loops < 0; }
    /// True when a target was set and is gone.
    bool isTargetGone() const { return targetObject.index != 0 && Object::Find(targetObject) == nullptr; }
    bool isTargeting(const Object& object) const {
        return targetObject.index != 0 && targetObject == object.GetObjectId();
    }

protected:
    /// First reached after the delay: capture start values.
    virtual void Begin() {}
    /// Play moved from `from` to `to`, both within one loop in seconds [0, duration()], already mirrored for a
    /// yoyo loop. `entering` marks the first move of a fresh loop (from is then inclusive); callbacks other than
    /// OnComplete fire only with `fireCallbacks`.
    virtual void Move(float from, float to, bool entering, bool fireCallbacks) {}
    /// From() was called: swap start and end and apply the start.
    virtual void ApplyFrom() {}
    /// Kills tweens inside this one whose target is `id`; returns how many.
    virtual int KillInnerTweensOf(ObjectId id, bool complete) { return 0; }

    void SetDuration(float seconds) { loopDuration = seconds; }
    bool hasBegun() const { return begun; }
    bool isRelative() const { return relative; }
    Ease ease() const { return curve; }

private:
    friend class Sequence;
    friend class TweenSystem;

    /// Moves the tween to `time` seconds since it began waiting (delay included), clamped to its full duration.
    void Goto(double time, bool fireCallbacks);
    void MovePlayhead(double target, bool fireCallbacks);
    std::int64_t LoopAt(double playTime) const;
    float PositionIn(std::int64_t loop, double playTime) const;
    bool IsMirrored(std::int64_t loop) const { return loopType == LoopType::Yoyo && loop % 2 == 1; }
    float LoopStart(std::int64_t loop) const { return IsMirrored(loop) ? loopDuration : 0.0f; }
    float LoopEnd(std::int64_t loop) const { return IsMirrored(loop) ? 0.0f : loopDuration; }
    /// Top-level step by this frame's seconds on the tween's clock.
    void Advance(float deltaSeconds);

    float loopDuration;
    float delay = 0.0f;
    Ease curve;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool realtime = false;
    bool relative = false;
    ObjectId targetObject;
    std::function<void()> onComplete;

    double elapsed = 0.0;   // seconds since it began waiting, delay included
    double playhead = 0.0;  // seconds of play since the delay ended, across loops
    bool begun = false;
    bool completed = false;  // at the end of the last loop; a sequence may still rewind it
    bool finished = false;   // killed, or completed at the top level: never plays again
    bool moving = false;     // inside Goto: a Kill from a callback only marks the tween
    bool nested = false;     // owned by a Sequence
    std::int64_t createdFrame = 0;
};

/// Observes a tween across frames; reads null once the tween has finished or was killed.
class TweenHandle {
public:
    TweenHandle() = default;
    TweenHandle(Tween& tween) : tween(&tween) {}

    Tween* Get() const {
        Tween* live = tween.Get();
        return live && live->isActive() ? live : nullptr;
    }
    bool isActive() const { return Get() != nullptr; }
    /// Kills the tween if it still plays.
    void Kill(bool complete = false) const {
        if (Tween* live = Get()) live->Kill(complete);
    }

private:
    Handle<Tween> tween;
};
