/*
 * Keeps the top-level tweens in one vector that is walked by index and swept only at the end of
 * Advance. Adding appends a slot, Release hands the tween over and leaves its slot null, and
 * killing leaves the slot in place, so positions hold while completion callbacks change the set.
 */
#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"

TweenSystem::TweenSystem() = default;

TweenSystem::~TweenSystem() = default;

TweenSystem& TweenSystem::Current() {
    TweenSystem* system = Engine::Current().GetSystem<TweenSystem>();
    LB_ASSERT(system != nullptr && "the engine has no TweenSystem");
    return *system;
}

void TweenSystem::Adopt(std::unique_ptr<Tween> tween) {
    // The stamp makes Advance skip the tween in the frame that made it: one made in frame 10 takes
    // its first step in frame 11.
    tween->createdFrame = Time::frameCount();
    tweens.push_back(std::move(tween));
}

std::unique_ptr<Tween> TweenSystem::Release(Tween& tween) {
    const auto found =
        std::find_if(tweens.begin(), tweens.end(), [&](const auto& owned) { return owned.get() == &tween; });
    LB_ASSERT(found != tweens.end() && !tween.hasBegun() && tween.isActive());
    // The slot stays behind as null, since erasing it would shift later tweens under a loop that
    // may be running.
    return std::move(*found);
}

int TweenSystem::KillTweensOf(const Object& target, bool complete) {
    int killed = 0;
    const std::size_t count = tweens.size();  // tweens made by completion callbacks are not this call's business
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = tweens[i].get();
        if (!tween || !tween->isActive()) continue;
        if (tween->isTargeting(target)) {
            tween->Kill(complete);
            ++killed;
        } else {
            // A tween with another target may still hold matching ones inside. One that matches
            // itself counts once, and its inner tweens are not counted.
            killed += tween->KillInnerTweensOf(target.GetObjectId(), complete);
        }
    }
    return killed;
}

std::size_t TweenSystem::activeCount() const {
    return static_cast<std::size_t>(
        std::count_if(tweens.begin(), tweens.end(), [](const auto& tween) { return tween && tween->isActive(); }));
}

void TweenSystem::Advance() {
    const std::int64_t frame = Time::frameCount();
    const float gameSeconds = Time::deltaTime();
    const float realSeconds = Time::unscaledDeltaTime();
    // Taken before the loop, with slots read by index, because a callback may append tweens and
    // reallocate the vector.
    const std::size_t count = tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = tweens[i].get();
        if (!tween || !tween->isActive() || tween->createdFrame == frame) continue;
        // Tested before the step, so no getter or setter runs on an object that is gone.
        if (tween->isTargetGone()) {
            tween->finished = true;  // dropped quietly: no end value, no callback
            continue;
        }
        tween->Advance(tween->isRealtime() ? realSeconds : gameSeconds);
    }
    std::erase_if(tweens, [](const auto& tween) { return !tween || !tween->isActive(); });
}
