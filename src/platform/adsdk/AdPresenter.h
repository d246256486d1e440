#pragma once

#include <functional>
#include <string>

/// One full-screen advert as the local network wants it shown, with what its two controls do.
struct AdCard {
    std::string headline;
    std::string tagline;
    float durationSeconds = 0.0f;  ///< the countdown the player sits through to earn the reward
    std::function<void()> close;   ///< the skip/close button: before the end of the countdown nothing is earned
    std::function<void()> click;   ///< a tap on the advert itself
};

/// Draws the local network's advert card over the game. The network owns its presenter and drives it from the
/// main thread.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    /// Covers the game with `card` until Close.
    virtual void Open(const AdCard& card) = 0;
    /// Every frame while open; 0 once the countdown is over and the reward earned (the button then closes).
    virtual void ShowCountdown(float secondsLeft) = 0;
    virtual void Close() = 0;
};
