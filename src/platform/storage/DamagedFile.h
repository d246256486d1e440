#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "platform/core/Result.h"

/// A file the game cannot read is never deleted: it is kept beside the original for a later look (or a repair),
/// under the first free name of `<name>.bad`, `<name>.2.bad`, `<name>.3.bad`, ..., so a later damage never
/// overwrites an earlier one.
namespace DamagedFile {

/// Renames `file` to its first free aside name, and each of its `companions` (suffixes such as "-wal" that belong
/// to the name) along with it; the name taken. Companions that do not exist are skipped.
Result<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                        std::span<const std::string_view> companions = {});

}  // namespace DamagedFile
