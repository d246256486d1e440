/*
 * Decides where the game's data lives and turns relative names into full paths there. The folder
 * is settled once, by Use or by the first call of Path, and kept in `chosen` under a mutex. File
 * checks a name, asks Path for the root and creates the folders on the way, but not the file
 * itself.
 */
#include "platform/device/DataFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <pwd.h>
#include <unistd.h>

#include "platform/core/Log.h"

namespace {

constexpr const char* kFolderName = "lanternbay";

std::mutex chosenMutex;
std::optional<std::filesystem::path> chosen;

std::optional<std::filesystem::path> HomeFolder() {
    // An empty or relative HOME is passed over, since the result would depend on the working
    // directory.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return std::filesystem::path(home);
    // A service account may run without HOME; the password database still knows its home.
    const passwd* entry = ::getpwuid(::getuid());
    if (entry != nullptr && entry->pw_dir != nullptr && entry->pw_dir[0] == '/')
        return std::filesystem::path(entry->pw_dir);
    return std::nullopt;
}

// Validated before use, so a name from outside (a title-data value, a file list) cannot step out of the folder.
bool StaysInside(const std::filesystem::path& relative) {
    if (relative.empty() || relative.has_root_path()) return false;
    for (const std::filesystem::path& part : relative) {
        // A trailing slash shows up as an empty last part, so "logs/" is refused as naming no
        // file.
        if (part.empty() || part == "." || part == "..") return false;
    }
    return relative.has_filename();
}

// The data folder and folders inside it are created private (0700): they hold the player's data and the log.
// Folders above it (~/.local/share) are created with the usual permissions.
Status CreateFolders(const std::filesystem::path& root, const std::filesystem::path& relativeFolder) {
    std::error_code error;
    std::filesystem::create_directories(root.parent_path(), error);
    if (error)
        return Fail(error.value(), fmt::format("cannot create {}: {}", root.parent_path().string(), error.message()));
    std::filesystem::path folder = root;
    const auto makeOne = [](const std::filesystem::path& path) -> Status {
        // Folders are made one at a time so that each gets the private mode. One that exists
        // already is accepted with the permissions it has, and a plain file of that name fails as
        // ENOTDIR.
        if (::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST) {
            if (std::filesystem::is_directory(path)) return {};
            return Fail(ENOTDIR, fmt::format("{} is not a folder", path.string()));
        }
        return Fail(errno, fmt::format("cannot create {}: {}", path.string(), std::strerror(errno)));
    };
    if (Status made = makeOne(folder); !made) return made;
    // For "logs/today.txt" this makes the root and then "logs"; for a bare file name the relative
    // folder is empty and the loop does nothing.
    for (const std::filesystem::path& part : relativeFolder) {
        folder /= part;
        if (Status made = makeOne(folder); !made) return made;
    }
    return {};
}

}  // namespace

Result<std::filesystem::path> DataFolder::DefaultPath() {
    // Relative values of XDG_DATA_HOME are invalid by the base-directory rules and are ignored.
    if (const char* dataHome = std::getenv("XDG_DATA_HOME"); dataHome != nullptr && dataHome[0] == '/') {
        // With XDG_DATA_HOME=/data the result is /data/lanternbay; with only HOME=/home/player it
        // is /home/player/.local/share/lanternbay.
        return std::filesystem::path(dataHome) / kFolderName;
    }
    const std::optional<std::filesystem::path> home = HomeFolder();
    if (!home) return Fail(ENOENT, "no home folder is known: set HOME or XDG_DATA_HOME, or pass --data-dir");
    return *home / ".local" / "share" / kFolderName;
}

// Made absolute now, so a later change of working directory does not move the folder. A further
// call affects later Path calls only; paths already handed out still name the old folder.
void DataFolder::Use(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    if (error) absolute = folder;
    const std::lock_guard lock(chosenMutex);
    chosen = absolute.lexically_normal();
}

std::filesystem::path DataFolder::Path() {
    const std::lock_guard lock(chosenMutex);
    if (!chosen) {
        Result<std::filesystem::path> fallback = DefaultPath();
        if (fallback) {
            chosen = std::move(fallback).value();
        } else {
            // The fallback is stored as well, so the warning comes once and later calls stay with
            // the same folder until Use replaces it.
            chosen = std::filesystem::temp_directory_path() / kFolderName;
            Log::Warn("{}; the data folder is {} for now", fallback.error().message, chosen->string());
        }
    }
    // Returned as a copy made under the lock, so a Use on another thread cannot change it in the
    // caller's hands.
    return *chosen;
}

Result<std::filesystem::path> DataFolder::File(std::string_view relativePath) {
    const std::filesystem::path relative = std::filesystem::path(relativePath).lexically_normal();
    // Both spellings are checked: "a/../b" normalises to a harmless "b", but is refused for the
    // ".." in the text as given.
    if (!StaysInside(std::filesystem::path(relativePath)) || !StaysInside(relative)) {
        return Fail(EINVAL, fmt::format("not a file name inside the data folder: \"{}\"", relativePath));
    }
    const std::filesystem::path root = Path();
    if (Status created = CreateFolders(root, relative.parent_path()); !created) return created.error();
    return root / relative;
}
