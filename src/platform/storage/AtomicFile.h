#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"

/// Whole-file I/O that never leaves a half-written file: the bytes go to a temporary file in the same
/// folder, are flushed to disk, and replace the target with one rename.
namespace AtomicFile {

Status Write(const std::filesystem::path& path, std::span<const std::byte> bytes);
Status Write(const std::filesystem::path& path, std::string_view text);
/// The whole file; fails when it is missing, unreadable or larger than `maxBytes`.
Result<std::vector<std::byte>> Read(const std::filesystem::path& path, std::size_t maxBytes = std::size_t{64} << 20);
/// Removes the temporary files that writes into `folder` left behind when the process was killed mid-write
/// (`.<name>.XXXXXX`, the pattern Write uses). Only for a folder no other process is writing to; returns how
/// many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace AtomicFile
