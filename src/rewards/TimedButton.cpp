/*
 * Counts the uses of a button and locks it for a waiting time once the allowance is spent. Start
 * loads the stored count, and each click stores a new count and time before CheckStatus reads them
 * back to decide between lock and free. While locked, Update rewrites the countdown and frees the
 * button when the wait ends. Awake must run before Start, because the check needs countdownTime.
 */
#include "rewards/TimedButton.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace {

void SetTimerText(const Handle<Text>& label, std::string text) {
    // The text changes once a second but is offered on each Update, so an equal text is not
    // written again.
    if (Text* timer = label.Get(); timer && timer->text != text) timer->text = std::move(text);
}

}  // namespace

std::string TimedButton::CountdownText(std::chrono::milliseconds remaining) {
    using namespace std::chrono;
    // For 90,061 seconds, which is 25 h 1 min 1 s, the hours wrap to 1 and the result is
    // "01:01:01".
    const hh_mm_ss<seconds> clock(duration_cast<seconds>(remaining));
    return fmt::format("{:02}:{:02}:{:02}", clock.hours().count() % 24, clock.minutes().count(),
                       clock.seconds().count());
}

void TimedButton::Awake() {
    countdownTime = timeType == TimeType::Minutes ? std::chrono::milliseconds(std::chrono::minutes(waitTime))
                                                  : std::chrono::milliseconds(std::chrono::hours(waitTime));
}

void TimedButton::Start() {
    howManyUsed = Preferences::GetInt(UsedCountKey(), 0);
    if (Button* button = rewardButton.Get()) {
        // The listener holds a handle rather than this, so a click after the component is gone
        // does nothing.
        button->AddListener([self = Handle<TimedButton>(this)] {
            if (TimedButton* timed = self.Get()) timed->OnRewardButtonClick();
        });
    }
    CheckStatus();
}

void TimedButton::OnRewardButtonClick() {
    ++howManyUsed;
    Preferences::SetInt(UsedCountKey(), howManyUsed);
    lastClickedTime = LocalClock::Now();
    Preferences::SetString(uniqueButtonName, LocalClock::Format(lastClickedTime));
    Preferences::Save();
    CheckStatus();
}

void TimedButton::CheckStatus() {
    // The time is stored from the first use on, so the count decides: with howManyFree at 3, the
    // first two uses leave the button free and the third locks it.
    if (Preferences::HasKey(uniqueButtonName) && Preferences::GetInt(UsedCountKey(), 0) >= howManyFree) {
        // A time that does not read back (written by another build, or damaged) counts as a wait that is over.
        if (const auto stored = LocalClock::Parse(Preferences::GetString(uniqueButtonName))) {
            lastClickedTime = *stored;
            if (LocalClock::Now() - lastClickedTime < countdownTime) {
                if (Button* button = rewardButton.Get()) button->interactable = false;
                isButtonInteractable = false;
                if (GameObject* lock = lockObject.Get()) lock->SetActive(true);
                return;
            }
        }
        // A wait that ran out before Start also ends here, and with both records gone the full
        // allowance begins again.
        howManyUsed = 0;
        Preferences::DeleteKey(uniqueButtonName);
        Preferences::DeleteKey(UsedCountKey());
    }
    Unlock();
}

void TimedButton::Unlock() {
    if (GameObject* lock = lockObject.Get()) lock->SetActive(false);
    if (Button* button = rewardButton.Get()) button->interactable = true;
    isButtonInteractable = true;
    SetTimerText(timerText, "");
}

void TimedButton::Update() {
    if (isButtonInteractable) return;
    const auto remaining = countdownTime - (LocalClock::Now() - lastClickedTime);
    if (remaining <= std::chrono::milliseconds::zero()) {
        // The count stays, so the next use locks again at once for a full wait; the lock goes, as the button is
        // free until then.
        Unlock();
        return;
    }
    if (Button* button = rewardButton.Get()) button->interactable = false;
    SetTimerText(timerText, CountdownText(remaining));
}

void TimedButton::ShakeText() {
    Text* timer = timerText.Get();
    if (!timer) return;
    Transform& transform = timer->transform();
    // Taps in quick succession start over rather than piling punches up.
    Tweens::KillTweensOf(transform);
    // A punch stopped halfway leaves the label at an odd scale, which the next punch would
    // otherwise start from.
    transform.SetLocalScale(glm::vec3(1.0f));
    Tweens::PunchScale(transform, glm::vec3(kShakeScale), kShakeSeconds, kShakeVibrato, kShakeElasticity)
        .OnComplete([self = Handle<Text>(timer)] {
            if (Text* label = self.Get()) label->transform().SetLocalScale(glm::vec3(1.0f));
        });
}
