#include "scenes/TimedButtonLock.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "rewards/TimedButton.h"
#include "scenes/ButtonActions.h"
#include "scenes/UiBuilder.h"

namespace TimedButtonLock {

namespace {

using namespace UiBuilder;

constexpr glm::vec4 kCover{0.04f, 0.04f, 0.14f, 0.78f};
constexpr glm::vec4 kTimerPill{0.09f, 0.09f, 0.25f, 0.95f};
constexpr glm::vec4 kTimerGold{1.0f, 0.84f, 0.36f, 1.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

}  // namespace

TimedButton* Attach(Scene& scene, Button& button, const TimedButtonLimits& limits, const TimedLockLayout& layout) {
    GameObject* buttonObject = &button.gameObject();
    RectTransform* cover = Cover(scene, "Lock", buttonObject);
    Fill(*cover, kCover, layout.coverCorner);
    GameObject* lock = &cover->gameObject();
    Icon(*Element(scene, "Padlock", lock, kCentre, layout.padlockPosition, glm::vec2(layout.padlockSize)),
         IconKind::Lock);
    RectTransform* timerArea = Element(scene, "Countdown", lock, kCentre, layout.timerPosition, layout.timerSize);
    if (layout.timerOnPill) Fill(*timerArea, kTimerPill, layout.timerSize.y * 0.5f);
    // On a part of its own, so that the shake moves the digits and not their backing.
    Text* timer = Label(*Cover(scene, "Digits", &timerArea->gameObject()), "", layout.timerFontSize);
    timer->color = kTimerGold;
    timer->wrap = false;
    lock->SetActive(false);

    // Switched off while it joins, so that it wakes up with its limits in place.
    const bool wasShown = buttonObject->activeSelf();
    buttonObject->SetActive(false);
    TimedButton* timed = buttonObject->AddComponent<TimedButton>();
    timed->uniqueButtonName = limits.uniqueButtonName;
    timed->howManyFree = limits.howManyFree;
    timed->waitTime = limits.waitTime;
    timed->timeType = limits.timeType;
    timed->rewardButton = &button;
    timed->timerText = timer;
    timed->lockObject = lock;
    buttonObject->SetActive(wasShown);

    // Its own button takes the taps on a locked button, and is drawn by its own state, not greyed with it.
    ButtonActions::OnPress(*lock->AddComponent<Button>(), *timed, &TimedButton::ShakeText, ButtonActions::kClicks);
    return timed;
}

}  // namespace TimedButtonLock
