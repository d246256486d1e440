/*
 * Turns passing time into steps along a loop, which subclasses apply in Move. Advance adds to the
 * elapsed time and calls Goto, which waits out the delay, calls Begin once, moves the playhead and
 * handles completion. MovePlayhead cuts the step at loop borders. Elapsed time includes the delay,
 * while the playhead counts from its end.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A huge step (a long hitch) over a very short endless loop replays only the last loops; the value lands in the
// same place, only callbacks inside the skipped loops of a sequence are not repeated.
constexpr std::int64_t maxLoopsPerMove = 100;

}  // namespace

Tween::Tween(float duration, Ease defaultEase) : loopDuration(std::max(0.0f, duration)), curve(defaultEase) {}

Tween& Tween::SetEase(Ease ease) {
    curve = ease;
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    // Only -1 means endless; 0 and other negative counts become a single loop.
    loops = count == -1 ? -1 : std::max(1, count);
    loopType = type;
    return *this;
}

Tween& Tween::SetUpdate(bool useRealtime) {
    realtime = useRealtime;
    return *this;
}

Tween& Tween::SetRelative(bool isOffset) {
    relative = isOffset;
    return *this;
}

Tween& Tween::From() {
    ApplyFrom();
    return *this;
}

Tween& Tween::SetTarget(Object* object) {
    targetObject = object ? object->GetObjectId() : ObjectId{};
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    if (finished) return;
    // A Kill from a callback during a move must not re-enter Goto, so it only marks the tween
    // finished.
    if (complete && !moving && !isTargetGone()) {
        if (isEndless()) {
            // With no final moment to go to, the target is the end of the current loop: for 2 s
            // loops and a playhead at 5 s, 6 s after the delay. Goto never completes an endless
            // tween, so that is done here.
            Goto(delay + static_cast<double>(LoopAt(playhead) + 1) * loopDuration, true);
            finished = true;
            if (onComplete) onComplete();
        } else {
            Goto(fullDuration(), true);
        }
    }
    finished = true;
}

double Tween::fullDuration() const {
    if (isEndless()) return std::numeric_limits<double>::infinity();
    return delay + static_cast<double>(loopDuration) * loops;
}

void Tween::Advance(float deltaSeconds) {
    if (deltaSeconds > 0.0f) Goto(elapsed + deltaSeconds, true);
}

void Tween::Goto(double time, bool fireCallbacks) {
    time = std::clamp(time, 0.0, fullDuration());
    // Before the tween has begun, even an unchanged time must go through, or a tween sent to 0
    // would never start.
    if (begun && time == elapsed) return;
    elapsed = time;
    if (!begun) {
        if (time < delay) return;
        begun = true;
        moving = true;
        Begin();
        // A zero-length step marked as entering applies the start value and lets a sequence fire
        // callbacks placed at 0.
        Move(0.0f, 0.0f, true, fireCallbacks);
        moving = false;
    }
    moving = true;
    MovePlayhead(std::max(0.0, time - delay), fireCallbacks);
    moving = false;
    const bool atEnd = !isEndless() && time >= fullDuration();
    if (!atEnd) {
        // A nested tween taken back from its end may complete again, and call onComplete again, on
        // the next pass.
        completed = false;
    } else if (!completed && !finished) {
        completed = true;
        if (!nested) finished = true;
        if (fireCallbacks && onComplete) onComplete();
    }
}

void Tween::MovePlayhead(double target, bool fireCallbacks) {
    const double from = playhead;
    playhead = target;
    if (target == from) return;
    const std::int64_t fromLoop = LoopAt(from);
    const std::int64_t toLoop = LoopAt(target);
    // Going backwards is one direct step without callbacks, however many loops it crosses.
    if (target < from || fromLoop == toLoop) {
        Move(PositionIn(fromLoop, from), PositionIn(toLoop, target), false, fireCallbacks && target > from);
        return;
    }
    Move(PositionIn(fromLoop, from), LoopEnd(fromLoop), false, fireCallbacks);
    const bool restart = loopType == LoopType::Restart;
    // With 1 s loops, a step from 0.5 to 2.25 plays 0.5 to 1, then all of loop 1, then loop 2 up
    // to 0.25.
    for (std::int64_t loop = std::max(fromLoop + 1, toLoop - maxLoopsPerMove); loop <= toLoop && !finished; ++loop) {
        // Restart first rewinds silently, then enters the loop afresh. Otherwise the loop
        // continues from the edge just played, so it isn't entered again.
        if (restart) Move(loopDuration, 0.0f, false, false);
        const float end = loop == toLoop ? PositionIn(loop, target) : LoopEnd(loop);
        Move(LoopStart(loop), end, restart, fireCallbacks);
    }
}

std::int64_t Tween::LoopAt(double playTime) const {
    if (loopDuration <= 0.0f) return 0;
    const auto loop = static_cast<std::int64_t>(std::floor(playTime / loopDuration));
    // At the very end the division gives one loop too many: three 2 s loops at 6 s give 3, capped
    // to index 2, so the position is that loop's end.
    return isEndless() ? loop : std::min<std::int64_t>(loop, loops - 1);
}

float Tween::PositionIn(std::int64_t loop, double playTime) const {
    const double local = std::clamp(playTime - static_cast<double>(loop) * loopDuration, 0.0, double{loopDuration});
    const auto position = static_cast<float>(local);
    // A mirrored loop is measured from its far end: 0.25 s into a 1 s loop is position 0.75.
    return IsMirrored(loop) ? loopDuration - position : position;
}
