/*
 * Decides whether the surprise gift is open and hands the chosen stage to its popup. Half a second
 * after start it copies the backend's stages, then tests them against the player's level;
 * CheckStatus can be called again later.
 */
#include "progression/GiftController.h"

#include "backend/PlayfabManager.h"
#include "platform/core/GameObject.h"
#include "progression/GiftPopup.h"
#include "progression/LevelManager.h"

void GiftController::Awake() { RegisterInstance(this); }

void GiftController::Start() { StartCoroutine(CopyStagesAndCheck()); }

Routine GiftController::CopyStagesAndCheck() {
    co_await Wait(kStagesCopyDelaySeconds);
    if (const PlayfabManager* backend = PlayfabManager::Instance()) allSurprises = backend->surpriseStages;
    CheckStatus();
}

void GiftController::CheckStatus() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // The first stage in configuration order that is reached, not the highest one.
    for (const PlayfabSurpriseStages& stage : allSurprises) {
        // With stages 5 and 10 in that order and a player at level 12, stage 5 is chosen.
        if (stage.level > levels->currentLevel) continue;
        if (GameObject* lock = lockedObj.Get()) lock->SetActive(false);
        isLocked = false;
        if (GiftPopup* popup = giftPopup.Get()) popup->currentSurprise = stage;
        SetLockIcon();
        return;
    }
    isLocked = true;
}

void GiftController::OpenGiftPopup() {
    GiftPopup* popup = giftPopup.Get();
    if (!popup) return;
    // Set before activation, because the popup picks its panel from this flag as it is enabled.
    popup->isLocked = isLocked;
    popup->gameObject().SetActive(true);
}

void GiftController::SetLockIcon() {
    if (GameObject* icon = lockImage.Get()) icon->SetActive(isLocked);
}
