/*
 * Runs the last saves of a session, with a bounded wait for the backend between them. The
 * preferences are written last, so changes made to them by replies during the wait are included.
 */
#include "app/SessionEnd.h"

#include <thread>

#include "backend/PlayfabManager.h"
#include "machine/GameManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/storage/Preferences.h"

namespace {

void SendToTheBackend(std::chrono::milliseconds wait) {
    PlayfabManager* backend = PlayfabManager::Instance();
    MainThreadQueue* replies = MainThreadQueue::Current();
    if (!backend || !replies || !GameManager::Instance()) return;
    // The deadline is tested after the first attempt, so even a wait of 0 sends once.
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (true) {
        backend->UpdateCoins();
        if (backend->HoldsEverything()) return;
        if (std::chrono::steady_clock::now() >= giveUp) {
            Log::Warn("quitting before the backend took every change; the rest goes at the next start");
            return;
        }
        // This loop holds the thread, so replies queued for it are handled only if drained here.
        replies->Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

void EndSession(std::chrono::milliseconds backendWait) {
    if (SaveManager* snapshot = SaveManager::Instance()) snapshot->SaveNow();
    SendToTheBackend(backendWait);
    static_cast<void>(Preferences::RetryUnsaved());
    Preferences::Save();
}
