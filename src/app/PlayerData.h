#pragma once

#include <memory>
#include <string>

class PreferenceStore;

/// What the game keeps open in the data folder while it runs.
struct PlayerData {
    PlayerData();
    PlayerData(PlayerData&&) noexcept;
    ~PlayerData();

    /// Installed in `Preferences`; held in memory when the folder cannot be written, so the game still runs.
    std::unique_ptr<PreferenceStore> preferences;
};

/// Chooses the data folder (`dataDir`, or the default when empty), opens the log file and the preference store
/// in it, and installs the store. Failures are logged and the game goes on with what could be opened.
PlayerData OpenPlayerData(const std::string& dataDir);
