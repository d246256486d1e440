/*
 * Lays tweens and callbacks out on one timeline and drives them from its own playhead. Adding an
 * item takes ownership of the tween and stretches the duration to cover it. Move maps the step
 * through the sequence's ease, then Visit fires the callbacks it crosses and sends the tweens it
 * touches to their local time.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/tween/TweenSystem.h"

Sequence::Sequence() : Tween(0.0f, Ease::Linear) {}

Sequence& Sequence::Append(Tween& tween) {
    Add(duration(), tween);
    return *this;
}

Sequence& Sequence::Join(Tween& tween) {
    // Callbacks and intervals leave lastTweenStart alone; before any tween is added it is 0.
    Add(lastTweenStart, tween);
    return *this;
}

Sequence& Sequence::Insert(float seconds, Tween& tween) {
    Add(std::max(0.0f, seconds), tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    LB_ASSERT(!hasBegun());
    SetDuration(duration() + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
    LB_ASSERT(!hasBegun());
    const float start = std::max(0.0f, seconds);
    items.push_back(Item{start, nullptr, std::move(callback)});
    SetDuration(std::max(duration(), start));
    return *this;
}

void Sequence::Add(float start, Tween& tween) {
    LB_ASSERT(!hasBegun());
    // An endless tween would give the timeline an infinite length.
    LB_ASSERT(&tween != this && !tween.isEndless());
    std::unique_ptr<Tween> owned = TweenSystem::Current().Release(tween);
    // A nested tween is not marked finished at its end, so a looping sequence can rewind and
    // replay it.
    owned->nested = true;
    lastTweenStart = start;
    // The full duration counts delay and loops: added at 0.5 s, a tween with 0.2 s delay and two
    // 0.5 s loops ends at 1.7 s.
    SetDuration(std::max(duration(), start + static_cast<float>(owned->fullDuration())));
    items.push_back(Item{start, std::move(owned), {}});
}

void Sequence::Move(float from, float to, bool entering, bool fireCallbacks) {
    const float length = duration();
    const auto timeline = [&](float position) {
        return length > 0.0f ? Evaluate(ease(), position / length) * length : position;
    };
    const float start = timeline(from);
    const float end = timeline(to);
    // Backwards, later items go first so that where two touch the same value the earlier one has the last word,
    // as it would at that time going forwards.
    if (end >= start) {
        // Activity is checked before every item because a callback run by an earlier one may kill
        // this sequence.
        for (std::size_t i = 0; i < items.size() && isActive(); ++i)
            Visit(items[i], start, end, entering, fireCallbacks);
    } else {
        for (std::size_t i = items.size(); i-- > 0 && isActive();) Visit(items[i], start, end, entering, fireCallbacks);
    }
}

void Sequence::Visit(Item& item, float from, float to, bool entering, bool fireCallbacks) {
    if (!item.tween) {
        // The starting edge counts only on entering, so adjoining steps don't fire a callback
        // twice: a step from 1 to 2 fires one at 2 but not one at 1.
        const bool reached = to >= from ? item.start <= to && (item.start > from || (entering && item.start == from))
                                        : item.start >= to && (item.start < from || (entering && item.start == from));
        if (reached && fireCallbacks) item.callback();
        return;
    }
    Tween& tween = *item.tween;
    if (tween.finished) return;
    // A vanished target retires only this tween; the rest of the sequence plays on.
    if (tween.isTargetGone()) {
        tween.finished = true;
        return;
    }
    const double end = item.start + tween.fullDuration();
    if (item.start > std::max(from, to) || end < std::min(from, to)) return;
    // Goto clamps the time, so a step that jumps past a tween still leaves it at its end.
    tween.Goto(static_cast<double>(to) - item.start, fireCallbacks);
}

int Sequence::KillInnerTweensOf(ObjectId id, bool complete) {
    int killed = 0;
    for (Item& item : items) {
        if (!item.tween || !item.tween->isActive()) continue;
        if (item.tween->targetObject == id) {
            item.tween->Kill(complete);
            ++killed;
        } else {
            // No match here, so the search goes on inside; a nested sequence may hold matching
            // tweens.
            killed += item.tween->KillInnerTweensOf(id, complete);
        }
    }
    return killed;
}
