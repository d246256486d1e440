#pragma once

#include <filesystem>
#include <string_view>

#include "platform/core/Result.h"

/// The player's persistent data folder: the data file, the preferences, the local backend's database, the
/// analytics queue and the log all live in it. The app chooses it once at start (`--data-dir` or the default);
/// tests point it at a temporary folder. It is created, private to the user, when a file in it is first asked
/// for. Safe to read from any thread.
class DataFolder {
public:
    /// `$XDG_DATA_HOME/lanternbay` when that variable holds an absolute path, else `~/.local/share/lanternbay`;
    /// fails when no home folder is known.
    static Result<std::filesystem::path> DefaultPath();

    /// Chooses the folder; a relative path is taken from the working folder now. Nothing is created yet.
    static void Use(const std::filesystem::path& folder);
    /// The chosen folder; the default when none was chosen (or the temporary folder when there is no home).
    static std::filesystem::path Path();

    /// Where `relativePath` lives inside the folder, creating the folder and the file's parent folders when
    /// missing. The path must stay inside: absolute paths, `..` and empty names fail.
    static Result<std::filesystem::path> File(std::string_view relativePath);
};
