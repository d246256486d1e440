#include "backend/CurrencySyncer.h"

#include "backend/PlayfabManager.h"
#include "platform/core/Time.h"

// Adds up frame time and asks the backend manager for a coin update when due.
void CurrencySyncer::Update() {
    interval += Time::deltaTime();
    if (interval < updateFreq) return;
    interval = 0.0f;
    if (PlayfabManager* backend = PlayfabManager::Instance()) backend->UpdateCoins();
}
