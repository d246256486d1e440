/*
 * Animates a level-up sign from start to fade-out. On start it removes sibling signs, writes the
 * current level, grows from nothing, plays the burst and schedules the fade.
 */
#include "progression/LevelUpSign.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "progression/LevelManager.h"

// Points the handles at the clone's own parts; otherwise a sign made from the template could drive
// the template's caption, burst and group.
void LevelUpSign::RemapReferences(const CloneMap& map) {
    caption = map.Remap(caption);
    burst = map.Remap(burst);
    canvasGroup = map.Remap(canvasGroup);
}

void LevelUpSign::Start() {
    // A level-up while the last one's sign still fades replaces that sign, rather than stacking a second on it.
    if (const GameObject* parent = transform().parent()) {
        for (GameObject* sibling : parent->transform().children()) {
            if (sibling != &gameObject() && sibling->GetComponent<LevelUpSign>()) Destroy(sibling);
        }
    }
    const LevelManager* levels = LevelManager::Instance();
    if (Text* label = caption.Get(); label && levels) {
        label->text = fmt::format("<size=84><color=#FFD54A>LEVEL UP!</color></size>\n<size=60>Level {}</size>",
                                  levels->currentLevel);
    }
    Transform& pose = transform();
    // Zero scale comes first, as the tween grows the sign from its current size.
    pose.SetLocalScale(glm::vec3(0.0f));
    Tweens::Scale(pose, 1.0f, kPopSeconds).SetEase(Ease::OutBack).SetUpdate(true);
    if (ParticleBurst* coins = burst.Get()) coins->Play();
    if (CanvasGroup* group = canvasGroup.Get()) {
        // The fade ends 2.3 + 0.5 = 2.8 seconds after it is set up, just inside the 3 seconds
        // LevelManager gives the sign.
        Tweens::Fade(*group, 0.0f, kFadeSeconds).SetDelay(kFadeStartSeconds).SetUpdate(true);
    }
}
