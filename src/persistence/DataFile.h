#pragma once

#include <filesystem>

#include "persistence/DozerData.h"
#include "platform/core/Result.h"

/// The data file on disk: the whole record written atomically (a kill during a save leaves the previous
/// file complete) and read back whole.
namespace DataFile {

Status Save(const std::filesystem::path& path, const DozerData& data);
/// Fails with the reader's error codes, or the errno of a file that cannot be opened or read.
Result<DozerData> Load(const std::filesystem::path& path);

}  // namespace DataFile
