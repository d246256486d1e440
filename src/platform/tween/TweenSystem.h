#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/Object.h"

class Tween;

/// Owns the playing tweens and advances them once a frame, after routines and before removals, in the order they
/// were made. The engine needs one: `engine.AddSystem(std::make_unique<TweenSystem>());`.
class TweenSystem final : public EngineSystem {
public:
    TweenSystem();
    TweenSystem(const TweenSystem&) = delete;
    ~TweenSystem() override;

    /// The running engine's system; asserts when the engine has none.
    static TweenSystem& Current();

    /// Takes ownership; the tween starts advancing in the next frame.
    template <class T>
    T& Add(std::unique_ptr<T> tween) {
        T& added = *tween;
        Adopt(std::move(tween));
        return added;
    }
    /// Gives up a top-level tween that has not begun (a Sequence takes it).
    std::unique_ptr<Tween> Release(Tween& tween);
    /// Kills the tweens whose target is `target`, also inside sequences; returns how many.
    int KillTweensOf(const Object& target, bool complete);
    /// Top-level tweens that still play or wait.
    std::size_t activeCount() const;

    void Advance() override;

private:
    void Adopt(std::unique_ptr<Tween> tween);

    // A slot is emptied when its tween moves into a sequence; empty and finished slots are swept after each
    // Advance, so callbacks may make, kill and sequence tweens while it runs.
    std::vector<std::unique_ptr<Tween>> tweens;
};
