#include "backend/Loader.h"

#include "platform/core/SceneManager.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiTweens.h"

// Animates the slider to 100 and loads the game scene on completion; without a slider there is no
// wait and the scene loads at once.
void Loader::Start() {
    Slider* bar = slider.Get();
    if (!bar) {
        SceneManager::LoadScene(kGameSceneIndex);
        return;
    }
    Tweens::Value(*bar, 100.0f, loadTime).SetDelay(kStartDelay).OnComplete([] {
        SceneManager::LoadScene(kGameSceneIndex);
    });
}
