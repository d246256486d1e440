/*
 * Brings up a run's data folder in an order that matters: the folder is chosen, then locked, and
 * only then are the log, the stale temporary files and the preferences touched. A folder another
 * game holds therefore ends the call before anything is logged or removed there. The result owns
 * the lock and the store, so both last as long as the caller keeps it.
 */
#include "app/PlayerData.h"

#include "platform/core/Log.h"
#include "platform/device/DataFolder.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/FolderLock.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"

namespace {

constexpr const char* kLockFile = "lanternbay.lock";
constexpr const char* kLogFile = "lanternbay.log";
constexpr const char* kPreferencesFile = "Preferences.sqlite";

std::unique_ptr<PreferenceStore> OpenPreferences() {
    if (const Result<std::filesystem::path> path = DataFolder::File(kPreferencesFile)) {
        Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(*path);
        if (store) return std::move(store).value();
        Log::Error("preferences not opened, nothing will be kept: {}", store.error().message);
    } else {
        Log::Error("preferences not opened, nothing will be kept: {}", path.error().message);
    }
    // The fallback can fail too; the caller then gets null and installs nothing.
    Result<std::unique_ptr<PreferenceStore>> inMemory = PreferenceStore::OpenInMemory();
    return inMemory ? std::move(inMemory).value() : nullptr;
}

}  // namespace

// Defaulted here because the header only forward-declares the two owned classes, and unique_ptr
// needs the complete type to delete them.
PlayerData::PlayerData() = default;
PlayerData::PlayerData(PlayerData&&) noexcept = default;
PlayerData::~PlayerData() = default;

Result<PlayerData> OpenPlayerData(const std::string& dataDir) {
    if (!dataDir.empty()) DataFolder::Use(dataDir);
    PlayerData data;
    if (const Result<std::filesystem::path> lockFile = DataFolder::File(kLockFile)) {
        Result<std::unique_ptr<FolderLock>> locked = FolderLock::Acquire(*lockFile);
        // Any other lock error falls through and leaves `folderLock` null.
        if (!locked && locked.error().code == FolderLock::kHeld) return locked.error();
        if (locked) data.folderLock = std::move(locked).value();
    }
    if (const Result<std::filesystem::path> log = DataFolder::File(kLogFile)) {
        Log::OpenFile(*log);
    } else {
        Log::Error("log file not opened: {}", log.error().message);
    }
    Log::Info("data folder: {}", DataFolder::Path().string());
    // A kill during a write leaves its temporary file; nothing else would ever remove it. The folder is this
    // game's alone by now, so no other game's write in progress is taken for one.
    if (const int removed = AtomicFile::RemoveStaleTemporaries(DataFolder::Path()); removed > 0) {
        Log::Info("removed {} temporary files left by an interrupted save", removed);
    }
    data.preferences = OpenPreferences();
    // The store is on the heap, so moving `data` to the caller does not change its address.
    if (data.preferences) Preferences::Install(*data.preferences);
    return data;
}
