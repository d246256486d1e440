#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/Tween.h"

/// Tweens and callbacks laid out on one timeline and played as one tween (with its own delay, loops, ease and
/// OnComplete). Adding a tween moves it from the TweenSystem into the sequence: add it right after making it, with
/// its own settings done; its own clock setting (SetUpdate) is replaced by the sequence's. Fill the sequence in
/// the frame that makes it: a sequence that has begun cannot grow.
class Sequence final : public Tween {
public:
    Sequence();

    /// Adds `tween` at the current end of the timeline.
    Sequence& Append(Tween& tween);
    /// Adds `tween` at the same time as the last appended, joined or inserted tween.
    Sequence& Join(Tween& tween);
    /// Adds `tween` at `seconds` from the start of the timeline.
    Sequence& Insert(float seconds, Tween& tween);
    /// Lengthens the timeline by `seconds` of nothing.
    Sequence& AppendInterval(float seconds);
    /// Calls `callback` when play reaches the current end of the timeline.
    Sequence& AppendCallback(std::function<void()> callback);
    /// Calls `callback` when play reaches `seconds` from the start (in either direction of a yoyo loop).
    Sequence& InsertCallback(float seconds, std::function<void()> callback);

private:
    struct Item {
        float start;
        std::unique_ptr<Tween> tween;  // null for a callback
        std::function<void()> callback;
    };

    void Add(float start, Tween& tween);
    void Move(float from, float to, bool entering, bool fireCallbacks) override;
    void Visit(Item& item, float from, float to, bool entering, bool fireCallbacks);
    int KillInnerTweensOf(ObjectId id, bool complete) override;

    std::vector<Item> items;
    float lastTweenStart = 0.0f;
};
