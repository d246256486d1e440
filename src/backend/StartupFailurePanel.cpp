/*
 * Polls the backend's start-up state and mirrors it onto the panel; a retry clears the failure, so
 * a later Update hides the panel again.
 */
#include "backend/StartupFailurePanel.h"

#include "backend/PlayfabManager.h"
#include "platform/core/GameObject.h"

void StartupFailurePanel::Update() {
    const PlayfabManager* backend = PlayfabManager::Instance();
    const bool failed = backend && backend->StartupFailed();
    GameObject* shown = panel.Get();
    // Without a backend, failed is false, so a visible panel is hidden.
    if (shown && shown->activeSelf() != failed) shown->SetActive(failed);
}

void StartupFailurePanel::TryAgain() {
    if (PlayfabManager* backend = PlayfabManager::Instance()) backend->RetryStartup();
}
