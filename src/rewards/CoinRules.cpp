/*
 * Opens and closes the popup with two tweens side by side, one on the panel's vertical scale and
 * one on the canvas group's alpha. Starting either motion kills the tweens already on its target,
 * so closing during the opening carries on from the current height and alpha. The end of the fade,
 * not of the roll, switches the popup off.
 */
#include "rewards/CoinRules.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

namespace {

// The panel's vertical scale, the other axes kept. Real time, as every popup's motion.
void RollTo(const Handle<GameObject>& panel, float height, float seconds) {
    GameObject* object = panel.Get();
    if (!object) return;
    Transform& transform = object->transform();
    Tweens::KillTweensOf(transform);
    // Width and depth come from the transform: a panel at (0.8, 0, 1) rolls out to (0.8, 1, 1).
    const glm::vec3 scale = transform.localScale();
    Tweens::Scale(transform, glm::vec3(scale.x, height, scale.z), seconds).SetUpdate(true);
}

}  // namespace

void CoinRules::Present() {
    if (CanvasGroup* group = canvasGroup.Get()) {
        Tweens::KillTweensOf(*group);
        group->alpha = 0.0f;
        Tweens::Fade(*group, 1.0f, kOpenSeconds).SetUpdate(true);
    }
    if (GameObject* panel = popup.Get()) {
        const glm::vec3 scale = panel->transform().localScale();
        panel->transform().SetLocalScale({scale.x, 0.0f, scale.z});
    }
    RollTo(popup, 1.0f, kOpenSeconds);
}

void CoinRules::Close() {
    RollTo(popup, 0.0f, kRollUpSeconds);
    CanvasGroup* group = canvasGroup.Get();
    // With no group there is no fade to wait for, so the popup goes at once.
    if (!group) {
        Popup::Close();
        return;
    }
    Tweens::KillTweensOf(*group);
    // A handle instead of this, as the popup may be destroyed before the fade ends.
    const Handle<CoinRules> self(this);
    Tweens::Fade(*group, 0.0f, kCloseFadeSeconds).SetUpdate(true).OnComplete([self] {
        // The base version, since this class's own Close would start the fade again.
        if (CoinRules* rules = self.Get()) rules->Popup::Close();
    });
}
