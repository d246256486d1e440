/*
 * Once per retry period, tries the held-back preference writes and then the data file again, and
 * uses the errors that remain to decide whether the player hears of a full disk.
 */
#include "persistence/SaveRetrier.h"

#include <string>

#include "persistence/DataManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/storage/DiskFull.h"
#include "platform/storage/Preferences.h"
#include "ui/ToastMessage.h"

void SaveRetrier::Update() {
    sinceRetry += Time::unscaledDeltaTime();
    if (sinceRetry < kRetrySeconds) return;
    sinceRetry = 0.0f;
    bool diskFull = false;
    if (Preferences::HasUnsaved()) {
        const Status retried = Preferences::RetryUnsaved();
        diskFull = !retried && IsDiskFull(retried.error());
    }
    const DataManager* data = DataManager::Instance();
    if (data && data->DataFileUnsaved()) {
        // A fresh snapshot: what was played since the refused save goes with it.
        if (SaveManager* snapshot = SaveManager::Instance()) snapshot->SaveNow();
        // Asked again after the new snapshot: null now means the write succeeded, so the earlier
        // error no longer counts.
        const Error* failure = data->DataFileUnsaved();
        diskFull = diskFull || (failure && IsDiskFull(*failure));
    }
    const bool unsaved = Preferences::HasUnsaved() || (data && data->DataFileUnsaved());
    if (diskFull && !told) {
        Log::Warn("{}", kDiskFullToast);
        if (ToastMessage* toast = ToastMessage::Instance()) toast->PlayToastMessage(std::string(kDiskFullToast));
        told = true;
    }
    // Only a pass that ends with nothing unsaved re-arms the message, so a disk that stays full
    // for sixty tries is reported once.
    if (!unsaved) told = false;
}
