#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Result.h"

class PreferenceStore;

/// The game's way to its preferences: `Preferences::SetInt("Coins", coins)`. The app installs the store of
/// the data folder; tests install their own. Until one is installed a store in memory stands in, so nothing
/// crashes, but nothing is kept either (the first use says so in the log). Main thread only.
class Preferences {
public:
    /// The store stays owned by the caller; it uninstalls itself when destroyed.
    static void Install(PreferenceStore& store);
    /// Falls back to the in-memory store when `store` is the installed one.
    static void Uninstall(const PreferenceStore& store);
    static PreferenceStore& Store();

    static bool HasKey(std::string_view key);
    /// `defaultValue` when absent (so an absent integer reads 0).
    static int GetInt(std::string_view key, int defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// Durable when it returns. A write the disk refuses is held by the store (and read back) until it can be
    /// written; the first refusal of a spell is logged, and the game goes on.
    static void SetInt(std::string_view key, int value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    /// Flushes to the disk.
    static void Save();
    /// Writes made by `writes` commit together: a kill keeps all of them or none.
    static void Batch(const std::function<void()>& writes);
    /// Writes that the disk refused are held, waiting for RetryUnsaved.
    static bool HasUnsaved();
    /// Tries the held writes again; fails as the disk still refuses them.
    static Status RetryUnsaved();
};
