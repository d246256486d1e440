#pragma once

#include <memory>
#include <string>

#include "platform/core/Result.h"

class FolderLock;
class PreferenceStore;

/// What the game keeps open in the data folder while it runs.
struct PlayerData {
    PlayerData();
    PlayerData(PlayerData&&) noexcept;
    ~PlayerData();

    /// The folder is this game's alone while it runs; null when the folder cannot be written at all.
    std::unique_ptr<FolderLock> folderLock;
    /// Installed in `Preferences`; held in memory when the folder cannot be written, so the game still runs.
    std::unique_ptr<PreferenceStore> preferences;
};

/// Chooses the data folder (`dataDir`, or the default when empty), takes it for this game, opens the log file and
/// the preference store in it, and installs the store. Fails only when another game holds the folder: two games on
/// one folder would each overwrite what the other saves. Other failures are logged and the game goes on with what
/// could be opened.
Result<PlayerData> OpenPlayerData(const std::string& dataDir);
