#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/device/LocalClock.h"
#include "rewards/TimeType.h"

class Button;
class GameObject;
class Text;

/// Meters a button: after `howManyFree` uses it locks for the waiting time, counted on the device's clock from
/// the last use, and shows its lock and countdown instead. It pays nothing itself: the button's own action does.
/// The count and the time of the last use are kept under `uniqueButtonName`, so a lock outlasts a restart. Put
/// it on the button's object, so it counts down while the button shows.
class TimedButton final : public ComponentT<TimedButton> {
public:
    TimeType timeType = TimeType::Hours;
    std::int32_t waitTime = 1;     ///< in `timeType` units
    std::int32_t howManyFree = 1;  ///< uses before the lock; 0 locks on every use, as 1 does
    std::int32_t howManyUsed = 0;  ///< uses since the last reset, as stored
    std::string uniqueButtonName;  ///< its preference keys: this name (the last use) and this name + "UsedCount"
    Handle<Button> rewardButton;
    Handle<Text> timerText;         ///< the countdown, "hh:mm:ss"; empty while free
    Handle<GameObject> lockObject;  ///< shown while locked
    LocalClock::TimePoint lastClickedTime{};
    std::chrono::milliseconds countdownTime{0};  ///< waitTime in its unit, set at creation
    bool isButtonInteractable = true;            ///< false while locked; the countdown runs only then

    static constexpr const char* kUsedCountSuffix = "UsedCount";
    static constexpr float kShakeScale = 0.1f;
    static constexpr float kShakeSeconds = 0.35f;
    static constexpr int kShakeVibrato = 10;
    static constexpr float kShakeElasticity = 10.0f;  ///< taken as 1: the back swings go as far as the first

    /// Counts one use and stores it with the time now, then locks if the allowance is spent.
    void OnRewardButtonClick();
    /// Punches the countdown's scale, for a tap on the locked button.
    void ShakeText();

    /// "hh:mm:ss" of a time left: the hours of the day only (days are not shown), fractions of a second dropped.
    static std::string CountdownText(std::chrono::milliseconds remaining);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::string UsedCountKey() const { return uniqueButtonName + kUsedCountSuffix; }
    /// Locks while the wait since the stored last use runs; otherwise clears the records and frees the button.
    void CheckStatus();
    /// Hides the lock and lets the button be clicked; the records stay as they are.
    void Unlock();
};
