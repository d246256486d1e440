/*
 * Renames a file and its companions to a shared new base name. MoveAside counts up until IsFree
 * finds a number whose name is unused for the file and for each companion suffix, then moves the
 * file first and the companions after it.
 */
#include "platform/storage/DamagedFile.h"

#include <fmt/format.h>

#include <string>
#include <system_error>

namespace DamagedFile {
namespace {

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return std::filesystem::path(path.string() + std::string(suffix));
}

std::filesystem::path AsideName(const std::filesystem::path& file, int copy) {
    // "a.db" becomes "a.db.bad" for copy 1 and "a.db.2.bad" for copy 2.
    return WithSuffix(file, copy == 1 ? ".bad" : fmt::format(".{}.bad", copy));
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ignored;
    // symlink_status looks at the link itself, so a dangling link still counts as a taken name.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

// Free for the file and every companion, so no part of an earlier damage is replaced.
bool IsFree(const std::filesystem::path& aside, std::span<const std::string_view> companions) {
    if (Exists(aside)) return false;
    for (const std::string_view companion : companions) {
        if (Exists(WithSuffix(aside, companion))) return false;
    }
    return true;
}

}  // namespace

Result<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                        std::span<const std::string_view> companions) {
    int copy = 1;
    while (!IsFree(AsideName(file, copy), companions)) ++copy;
    const std::filesystem::path aside = AsideName(file, copy);
    std::error_code failure;
    std::filesystem::rename(file, aside, failure);
    if (failure) return Fail(failure.value(), fmt::format("move {} aside: {}", file.string(), failure.message()));
    for (const std::string_view companion : companions) {
        const std::filesystem::path part = WithSuffix(file, companion);
        std::error_code ignored;
        // The suffix goes behind the new name: "a.db-wal" becomes "a.db.bad-wal". A companion that
        // fails to move does not undo the main rename.
        if (Exists(part)) std::filesystem::rename(part, WithSuffix(aside, companion), ignored);
    }
    return aside;
}

}  // namespace DamagedFile
