/*
 * Runs a weighted prize wheel from button press to payout. TurnWheel draws the sector first and
 * derives the final angle from it; Update merely plays the turn, and FinishSpin runs the sector's
 * callbacks. The drawn sector index is shared by the animation and the payout, so it must hold
 * until the callbacks have run. Advert spins pass through the advertSpin state, because reward and
 * close are separate events that may come in either order.
 */
#include "rewards/FortuneWheelManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "ads/AdManager.h"
#include "analytics/SingularManager.h"
#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Text.h"

namespace {

void SetShown(const Handle<Button>& button, bool shown) {
    if (Button* target = button.Get()) target->gameObject().SetActive(shown);
}

void SetClickable(const Handle<Button>& button, bool clickable) {
    if (Button* target = button.Get()) target->interactable = clickable;
}

bool IsShown(const Handle<Button>& button) {
    const Button* target = button.Get();
    return target && target->gameObject().activeSelf();
}

// The quintic smoother-step: zero speed at both ends, so the wheel starts gently and settles exactly.
float SmootherStep(float u) { return std::clamp(u * u * u * (u * (6.0f * u - 15.0f) + 10.0f), 0.0f, 1.0f); }

// Toward zero, and within the wallet's range: a prize is scene configuration.
std::int32_t WholeCoins(float prize) {
    const double whole = std::trunc(static_cast<double>(prize));
    // Tested before the clamp, which would let NaN through to a cast that is undefined for it.
    // Infinities are clamped to the ends of the range. Otherwise 12.9 gives 12 and -12.9 gives
    // -12.
    if (std::isnan(whole)) return 0;
    return static_cast<std::int32_t>(std::clamp(whole, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                                static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

// Shown from nothing with an overshoot; real time, like every popup's motion.
Tween& GrowIn(GameObject& object) {
    Transform& transform = object.transform();
    Tweens::KillTweensOf(transform);
    // Set to zero before the object is switched on, so it is not seen at full size first. The
    // tween is returned so that a caller can attach a completion step.
    transform.SetLocalScale(glm::vec3(0.0f));
    object.SetActive(true);
    return Tweens::Scale(transform, 1.0f, FortuneWheelManager::kResultScaleSeconds)
        .SetEase(Ease::OutBack)
        .SetUpdate(true);
}

}  // namespace

int FortuneWheelManager::SectorAngle(std::size_t k, std::size_t n) {
    if (n == 0) return 0;
    // Integer division comes first: with 8 sectors the step is 45 and k = 2 gives 135; with 7 the
    // step is 51 and the last sector lies at 357.
    return static_cast<int>(360 / n * (k + 1));
}

float FortuneWheelManager::RestAngle(std::size_t k, std::size_t n) {
    // Sector 0 of 8: 45 + 1780 = 1825, and dropping five full turns leaves 25.
    return std::fmod(static_cast<float>(SectorAngle(k, n)) + kSpinExtraDegrees, 360.0f);
}

std::size_t FortuneWheelManager::PickSector(std::span<const FortuneWheelSector> sectors, float draw) {
    float runningTotal = 0.0f;
    for (std::size_t k = 0; k < sectors.size(); ++k) {
        runningTotal += sectors[k].Probability;
        // With weights 10, 30 and 60, a draw of 35 passes the total of 10 and stops at 40, which
        // is sector 1.
        if (runningTotal >= draw) return k;
    }
    return 0;
}

void FortuneWheelManager::Start() {
    if (Preferences::GetInt(kSpinBeforeKey, 0) != 0) SetShown(FreeTurnButton, false);
}

void FortuneWheelManager::OnEnable() {
    // The popup opened last goes in front of the others on its canvas.
    transform().SetAsLastSibling();
    if (GameObject* result = earnedObj.Get()) result->SetActive(false);
}

void FortuneWheelManager::OnDestroy() {
    if (AdManager* ads = AdManager::Instance()) ads->OnAdClosed.RemoveAll(this);
}

void FortuneWheelManager::SpinFree() {
    HideSpinButtons();
    // Recorded before the wheel turns, not when it stops, so an interrupted spin still uses up the
    // free one.
    Preferences::SetInt(kSpinBeforeKey, 1);
    TurnWheel();
}

void FortuneWheelManager::SpinAds() {
    HideSpinButtons();
    AdManager* ads = AdManager::Instance();
    if (!ads || !ads->IsRewardedAdReady()) {
        RestoreSpinButtons();
        return;
    }
    // Set before the advert is requested, so a reward reported at once already finds Showing and
    // waits for the close.
    advertSpin = AdvertSpin::Showing;
    // Clears any listener left from an earlier request; two of them would handle one close twice.
    ads->OnAdClosed.RemoveAll(this);
    ads->OnAdClosed.Add(
        [self = Handle<FortuneWheelManager>(this)] {
            if (FortuneWheelManager* wheel = self.Get()) wheel->OnAdvertClosed();
        },
        this);
    ads->ShowRewardedAd(AdManager::Bind(this, &FortuneWheelManager::OnAdvertRewarded));
}

// Bypasses the advertSpin state: the wheel starts as soon as the reward is reported, without
// waiting for the close.
void FortuneWheelManager::TurnWheelButtonClick() {
    if (AdManager* ads = AdManager::Instance())
        ads->ShowRewardedAd(AdManager::Bind(this, &FortuneWheelManager::TurnWheel));
}

void FortuneWheelManager::ClosePopup() { gameObject().SetActive(false); }

void FortuneWheelManager::TurnWheel() {
    if (GameObject* result = earnedObj.Get()) result->SetActive(false);
    _currentLerpRotationTime = 0.0f;
    // Leaves before _isStarted is set, so FinishSpin cannot index an empty list.
    if (Sectors.empty()) return;
    // Weights are relative and need not add up to 1 or 100, as the draw spans their actual sum.
    float totalWeight = 0.0f;
    for (const FortuneWheelSector& sector : Sectors) totalWeight += sector.Probability;
    _finalSector = PickSector(Sectors, Random::Range(0.0f, totalWeight));
    // An absolute angle, not an amount to add: for sector 2 of 8 it is 135 + 1780 = 1915, so a
    // wheel resting at 25 turns 1890 degrees.
    _finalAngle = static_cast<float>(SectorAngle(_finalSector, Sectors.size())) + kSpinExtraDegrees;
    _isStarted = true;
    // Also calls off a pending late-reward wait, whose timer acts on Closed alone and would
    // otherwise bring the buttons back mid-spin.
    advertSpin = AdvertSpin::None;
    SetShown(FreeTurnButton, false);
    SetClickable(btnClose, false);
    if (SingularManager* analytics = SingularManager::Instance()) analytics->SpinWheel();
}

void FortuneWheelManager::Update() {
    if (!_isStarted) return;
    _currentLerpRotationTime += Time::deltaTime();
    if (_currentLerpRotationTime > kSpinSeconds) {
        // The curve ends flat, so the last drawn angle is already within a hair of the final one.
        FinishSpin();
        return;
    }
    // Halfway, at 2 seconds, u is 0.5 and the curve gives 0.125 × 4 = 0.5, so half the turn is
    // done.
    const float eased = SmootherStep(_currentLerpRotationTime / kSpinSeconds);
    if (GameObject* wheel = Circle.Get()) {
        wheel->transform().SetLocalEulerAngles({0.0f, 0.0f, _startAngle + (_finalAngle - _startAngle) * eased});
    }
}

void FortuneWheelManager::FinishSpin() {
    _currentLerpRotationTime = kSpinSeconds;
    // The spin's state is settled before the actions run, so an action that starts another spin
    // does not have it undone here.
    _isStarted = false;
    SetClickable(PaidTurnButton, true);
    SetClickable(btnClose, true);
    // 1915 becomes 115, the same position on the wheel, so the next spin starts without a jump and
    // the angles do not grow from spin to spin.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    // A copy: an action may change the sectors while the list runs.
    const std::vector<std::function<void()>> actions = Sectors[_finalSector].RewardCallback;
    for (const auto& action : actions) action();
}

void FortuneWheelManager::RewardCoins(float awardCoins) {
    // The sector's type decides, not the argument: a sector that is not Gold shows the consolation
    // text and pays nothing, whatever awardCoins holds. The index is checked first because the
    // sector list may be empty or have changed.
    const bool paysCoins =
        _finalSector < Sectors.size() && Sectors[_finalSector].typeRewardSpin == TypeRewardSpin::Gold;
    if (paysCoins) {
        Log::Info("MONEY REWARD = {}", awardCoins);
        ShowResult(fmt::format("+{}", awardCoins));
        const std::int32_t coins = WholeCoins(awardCoins);
        if (PlayfabManager* backend = PlayfabManager::Instance()) backend->AddCoins(coins);
        if (GameManager* game = GameManager::Instance()) game->AddCoins(coins, false);
        if (ParticleBurst* burst = particle.Get()) burst->Play();
    } else {
        Log::Info("PASS! = ");
        ShowResult("TRY YOUR LUCK NEXT TIME!");
    }
    // Scheduled after a prize and a pass alike, so the advert spin is offered again either way.
    Tweens::DelayedCall(
        kPaidButtonReturnSeconds,
        [self = Handle<FortuneWheelManager>(this)] {
            if (FortuneWheelManager* wheel = self.Get()) wheel->ReturnPaidTurnButton();
        },
        true)
        .SetTarget(this);
}

void FortuneWheelManager::ShowResult(std::string text) {
    if (Text* label = earnedValueText.Get()) label->text = std::move(text);
    if (GameObject* result = earnedObj.Get()) GrowIn(*result);
}

void FortuneWheelManager::ReturnPaidTurnButton() {
    Button* paid = PaidTurnButton.Get();
    if (!paid) return;
    // Not clickable while it grows; the completion step turns it on once it has reached full size.
    paid->interactable = false;
    GrowIn(paid->gameObject()).OnComplete([button = Handle<Button>(paid)] {
        if (Button* returned = button.Get()) returned->interactable = true;
    });
}

void FortuneWheelManager::HideSpinButtons() {
    // Read before the buttons are hidden, since afterwards there is no telling whether the free
    // one was showing.
    freeButtonWasShown = IsShown(FreeTurnButton);
    SetShown(PaidTurnButton, false);
    SetShown(FreeTurnButton, false);
}

void FortuneWheelManager::RestoreSpinButtons() {
    SetShown(PaidTurnButton, true);
    // Conditional, so that a free spin already used does not reappear with the paid button.
    if (freeButtonWasShown) SetShown(FreeTurnButton, true);
}

// Covers both orders of events. Reward first: Showing becomes Rewarded and OnAdvertClosed starts
// the spin. Close first: the state is Closed, or None once the wait has run out, and the spin
// starts here.
void FortuneWheelManager::OnAdvertRewarded() {
    if (advertSpin == AdvertSpin::Showing) {
        advertSpin = AdvertSpin::Rewarded;
        return;
    }
    // Paid after the close, perhaps after the buttons came back: the spin is the player's all the same.
    HideSpinButtons();
    TurnWheel();
}

void FortuneWheelManager::OnAdvertClosed() {
    // Unsubscribed first, so the close of some other advert is not taken for this one.
    if (AdManager* ads = AdManager::Instance()) ads->OnAdClosed.RemoveAll(this);
    if (advertSpin == AdvertSpin::Rewarded) {
        TurnWheel();
        return;
    }
    advertSpin = AdvertSpin::Closed;
    // The network may report the reward after the close: give it a moment before taking the spin as lost.
    Tweens::DelayedCall(
        kLateRewardSeconds,
        [self = Handle<FortuneWheelManager>(this)] {
            FortuneWheelManager* wheel = self.Get();
            // The state may have moved on during the wait: a late reward leaves it at None through
            // TurnWheel, and a new request sets Showing. The buttons are then left as they are.
            if (!wheel || wheel->advertSpin != AdvertSpin::Closed) return;
            wheel->advertSpin = AdvertSpin::None;
            wheel->RestoreSpinButtons();
        },
        true)
        .SetTarget(this);
}
