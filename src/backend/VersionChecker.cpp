/*
 * Shows the update prompt and opens the store page from it; PlayfabManager::CheckVersion compares
 * the versions and either calls OpenCanvas or destroys this object.
 */
#include "backend/VersionChecker.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/device/ApplicationId.h"
#include "platform/device/UrlOpener.h"
#include "platform/tween/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/UiTweens.h"

void VersionChecker::Awake() { RegisterInstance(this); }

void VersionChecker::RemapReferences(const CloneMap& map) {
    canvasObj = map.Remap(canvasObj);
    versionCanvas = map.Remap(versionCanvas);
}

void VersionChecker::OpenCanvas() {
    if (GameObject* canvas = versionCanvas.Get()) canvas->SetActive(true);
    if (CanvasGroup* group = canvasObj.Get()) {
        group->alpha = 0.0f;
        // OutBack overshoots its target before settling, so the eased alpha can pass 1 on the way.
        Tweens::Fade(*group, 1.0f, kFadeSeconds).SetEase(Ease::OutBack);
    }
}

void VersionChecker::UpdateGame() {
    // Joined without a separator, so storePageAddress must end exactly where the id begins.
    const Status opened = UrlOpener::OpenURL(storePageAddress + ApplicationId::Get());
    if (!opened) Log::Warn("cannot open the store page: {}", opened.error().message);
}
