#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "rewards/FortuneWheelSector.h"

class Button;
class GameObject;
class ParticleBurst;
class Text;

/// The fortune wheel popup: one free spin in the installation's lifetime, then a spin for every rewarded advert.
/// A spin draws a sector by weight, turns the wheel for 4 seconds of game time to that sector's rest angle and
/// runs the sector's actions, which pay through RewardCoins. It has no entry animation and turns only while it
/// shows: closing it mid-spin would hold the spin until it opens again, so the close button waits for the end.
class FortuneWheelManager final : public ComponentT<FortuneWheelManager> {
public:
    Handle<Button> PaidTurnButton;  ///< the advert spin
    Handle<Button> FreeTurnButton;
    Handle<Button> btnClose;
    Handle<GameObject> Circle;  ///< the wheel, turned about the axis facing the viewer (its local z, degrees)
    /// In wheel order: sector k of N comes to rest under the pointer at RestAngle(k, N).
    std::vector<FortuneWheelSector> Sectors;
    Handle<GameObject> earnedObj;  ///< the result panel
    Handle<Text> earnedValueText;
    Handle<ParticleBurst> particle;  ///< coins over the interface for a coin prize

    static constexpr const char* kSpinBeforeKey = "SpinBefore";  ///< 1 once the free spin is used
    static constexpr float kSpinSeconds = 4.0f;
    /// Five full turns past the sector's angle, less the 20 degrees that put the sector under the pointer.
    static constexpr float kSpinExtraDegrees = 1800.0f - 20.0f;
    static constexpr float kResultScaleSeconds = 0.35f;
    static constexpr float kPaidButtonReturnSeconds = 2.0f;  ///< real time from the result
    /// Real seconds an advert's reward may trail the advert's closing before the spin buttons come back.
    static constexpr float kLateRewardSeconds = 1.0f;

    /// Hides both spin buttons, uses up the free spin for good and spins.
    void SpinFree();
    /// Hides both spin buttons and shows an advert whose reward spins; with no advert ready, or when the advert
    /// closes without paying, the buttons come back. A reward earned while the advert still shows spins once it
    /// closes, so that the player sees the spin.
    void SpinAds();
    /// Shows an advert whose reward spins, hiding nothing.
    void TurnWheelButtonClick();
    /// Switches the popup off at once, without a sound.
    void ClosePopup();
    /// Shows the result of the spin that just ended and pays it: `awardCoins` coins, truncated, when the final
    /// sector pays coins; nothing for a pass. The advert spin button returns 2 s of real time later.
    void RewardCoins(float awardCoins);
    /// Draws a sector and starts turning towards it.
    void TurnWheel();

    /// (360 div n) × (k + 1) degrees: the angle of sector k of n.
    static int SectorAngle(std::size_t k, std::size_t n);
    /// Where sector k of n comes to rest, in [0, 360) degrees.
    static float RestAngle(std::size_t k, std::size_t n);
    /// The sector a draw in [0, total weight] picks: the first whose running total of weights reaches the draw
    /// (a draw on a boundary goes to the earlier sector), or sector 0 when none does.
    static std::size_t PickSector(std::span<const FortuneWheelSector> sectors, float draw);

    bool isStarted() const { return _isStarted; }
    /// Index into Sectors of the sector the latest spin lands on.
    std::size_t finalSector() const { return _finalSector; }
    /// Degrees where the next spin begins: the previous spin's final angle, modulo 360.
    float startAngle() const { return _startAngle; }

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FinishSpin();
    void ShowResult(std::string text);
    void ReturnPaidTurnButton();
    void HideSpinButtons();
    /// Brings back the buttons HideSpinButtons hid, after an advert spin that did not come.
    void RestoreSpinButtons();
    void OnAdvertRewarded();
    void OnAdvertClosed();

    /// Where the advert asked for by SpinAds stands.
    enum class AdvertSpin {
        None,      ///< no advert of the wheel's on its way
        Showing,   ///< shown, neither paid nor closed yet
        Rewarded,  ///< paid while still showing: the spin waits for the close
        Closed,    ///< closed unpaid: a late reward may still come
    };

    bool _isStarted = false;
    float _currentLerpRotationTime = 0.0f;  // seconds
    float _startAngle = 0.0f;               // degrees
    float _finalAngle = 0.0f;               // degrees
    std::size_t _finalSector = 0;
    AdvertSpin advertSpin = AdvertSpin::None;
    bool freeButtonWasShown = false;
};
