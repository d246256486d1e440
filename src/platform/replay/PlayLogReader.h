#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/core/Result.h"
#include "platform/replay/PlayLog.h"

/// Why a play log is refused: the `code` of the `Error` ReadPlayLog fails with.
enum class PlayLogProblem {
    Unreadable = 1,  ///< the file cannot be read
    NotAPlayLog,     ///< it does not start as one
    OtherVersion,    ///< another format, or another version of the game, wrote it
    CutShort,        ///< it ends before its end record: the recording was killed, or its disk filled
    Damaged,         ///< a checksum, a size or an entry is wrong
};

/// Reads a whole play log into memory, checking all of it first: a log this build cannot replay exactly (another
/// format or version of the game, any damage, an end cut off) is refused with a message that says which, never
/// half read. `gameVersion` is this build's.
Result<PlayLog> ReadPlayLog(const std::filesystem::path& path, std::string_view gameVersion);
/// The same for a log already in memory; `path` names it in messages.
Result<PlayLog> ReadPlayLog(std::vector<std::uint8_t> bytes, const std::filesystem::path& path,
                            std::string_view gameVersion);
