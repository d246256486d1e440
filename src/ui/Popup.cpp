#include "ui/Popup.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

void Popup::Close() { gameObject().SetActive(false); }

bool Popup::IsSettled() const {
    return isActiveAndEnabled() && Time::realtimeSinceStartup() - openedAt >= std::max(fadeSeconds(), kScaleSeconds);
}

void Popup::OnEnable() {
    // The popup opened last goes in front of the others on its canvas.
    transform().SetAsLastSibling();
    openedAt = Time::realtimeSinceStartup();
    Present();
}

void Popup::Present() {
    // A popup reopened before its motion ended starts over rather than fighting the earlier tweens.
    if (CanvasGroup* group = canvasGroup.Get()) {
        Tweens::KillTweensOf(*group);
        group->alpha = 0.0f;
        Tweens::Fade(*group, 1.0f, fadeSeconds()).SetUpdate(true);
    }
    if (GameObject* panel = popup.Get()) {
        Transform& transform = panel->transform();
        Tweens::KillTweensOf(transform);
        transform.SetLocalScale(glm::vec3(startScale()));
        Tweens::Scale(transform, 1.0f, kScaleSeconds).SetEase(Ease::OutBack).SetUpdate(true);
    }
}
