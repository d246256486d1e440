#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/replay/PlayLog.h"

/// How one entry of a play log is written: a CBOR array whose first element names the entry's kind, then its
/// members (docs/play-log.md lists them). Clock reads are written as the change since the previous read, so the
/// codec keeps that read: write and read the entries of a log in order with one codec each.
class PlayEntryCodec {
public:
    nlohmann::json Encode(const PlayEntry& entry);
    /// Fails, saying which member is wrong and how, when `item` is not an entry this build writes; the failure's
    /// code is 0 (the reader of the log names the damage).
    Result<PlayEntry> Decode(const nlohmann::json& item);

private:
    std::int64_t lastClockMs = 0;
};
