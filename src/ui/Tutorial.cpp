/*
 * Update switches between two states: hidden, it adds up frame time until `timer` is reached;
 * shown, it counts taps. isActive stays true through the shrink and turns false only when that
 * completes, so the idle time starts counting once the overlay is gone.
 */
#include "ui/Tutorial.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

void Tutorial::RemapReferences(const CloneMap& map) {
    hand = map.Remap(hand);
    text = map.Remap(text);
}

void Tutorial::Start() {
    if (RectTransform* icon = hand.Get()) {
        Tweens::LocalEulerAngles(icon->transform(), {0.0f, 0.0f, kHandDegrees}, kLegSeconds)
            .SetLoops(-1, LoopType::Yoyo);
    }
    if (Text* hint = text.Get()) {
        Tweens::Scale(hint->transform(), kHintScale, kLegSeconds).SetLoops(-1, LoopType::Yoyo);
    }
}

void Tutorial::Update() {
    const bool tapped = Input::GetMouseButtonDown(0);
    if (!isActive) {
        interval += Time::deltaTime();
        if (interval >= timer) Show();
        // Any tap starts the idle time again.
        if (tapped) interval = 0.0f;
    }
    // Show may have run just above, in which case a tap in that same frame is already the first of
    // the three. The count is reset only by Show, so a fourth tap during the shrink calls Dismiss
    // again.
    if (tapped && isActive && ++tapCount >= kTapsToDismiss) Dismiss();
}

GameObject* Tutorial::Overlay() const {
    const RectTransform* icon = hand.Get();
    return icon ? icon->transform().parent() : nullptr;
}

void Tutorial::Show() {
    isActive = true;
    tapCount = 0;
    if (GameObject* overlay = Overlay()) {
        overlay->transform().SetLocalScale(glm::vec3(1.0f));
        overlay->SetActive(true);
    }
}

void Tutorial::Dismiss() {
    GameObject* overlay = Overlay();
    if (!overlay) return;
    // Ends a shrink still under way, so that two tweens never drive the same scale.
    shrink.Kill();
    const auto hidden = [self = Handle<Tutorial>(this), overlay = Handle<GameObject>(overlay)] {
        if (GameObject* shown = overlay.Get()) shown->SetActive(false);
        if (Tutorial* tutorial = self.Get()) {
            tutorial->isActive = false;
            tutorial->interval = 0.0f;
        }
    };
    shrink = Tweens::Scale(overlay->transform(), 0.0f, kShrinkSeconds).SetEase(Ease::InBack).OnComplete(hidden);
}
