// libFuzzer target for the play log's reader, as a replay reads a damaged or hand-edited log: scripts/fuzz
// fuzz-playlog SECONDS
//
// Input: one byte choosing what the rest is, then its bytes. A log's chunks are deflated and checksummed, so fuzzed
// bytes would rarely get past the checksum; the target frames them itself into an otherwise sound log:
//   0  the CBOR of the chunk of frames (frame lengths and entries)
//   1  the CBOR of the header's run description (read further as a replay reads it)
//   2  the CBOR of the end record
//   3  the whole file as it is
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/AppOptions.h"
#include "app/PlayLogRun.h"
#include "app/Version.h"
#include "platform/replay/PlayLogFormat.h"
#include "platform/replay/PlayLogReader.h"

namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

constexpr const char* kSource = "fuzz.lbplay";

void Require(bool condition) {
    if (!condition) std::abort();
}

void Append(Bytes& log, PlayLogFormat::ChunkKind kind, std::uint32_t sequence, const Bytes& plain) {
    const Bytes chunk = PlayLogFormat::Chunk(kind, sequence, plain);
    log.insert(log.end(), chunk.begin(), chunk.end());
}

// The header's CBOR with `run` as its run's bytes, whatever they hold.
Bytes HeaderAround(const Bytes& run) {
    Bytes header = json::to_cbor(json{{"game", "lanternbay"}, {"run", nullptr}, {"version", kGameVersion}});
    // The keys sort as written; the run's null (0xf6) follows its key and is replaced by the fuzzed bytes.
    const Bytes runKey = json::to_cbor(json("run"));
    const auto at = std::search(header.begin(), header.end(), runKey.begin(), runKey.end()) - header.begin() +
                    static_cast<std::ptrdiff_t>(runKey.size());
    Require(header[static_cast<std::size_t>(at)] == 0xf6);
    header.erase(header.begin() + at);
    header.insert(header.begin() + at, run.begin(), run.end());
    return header;
}

Bytes LogAround(std::uint8_t part, const Bytes& fuzzed) {
    if (part == 3) return fuzzed;
    const Bytes soundRun = json::to_cbor(json::object());
    const Bytes soundFrames = json::to_cbor(json::array({0.0166, nullptr}));
    const Bytes soundEnd = json::to_cbor(json{{"frames", 2}, {"end", json::object()}});
    Bytes log = PlayLogFormat::Opening();
    Append(log, PlayLogFormat::ChunkKind::Header, 0, HeaderAround(part == 1 ? fuzzed : soundRun));
    Append(log, PlayLogFormat::ChunkKind::Frames, 1, part == 0 ? fuzzed : soundFrames);
    Append(log, PlayLogFormat::ChunkKind::End, 2, part == 2 ? fuzzed : soundEnd);
    return log;
}

}  // namespace

// Any bytes: a log, or a refusal that names it and one of the reasons, never a crash. A log that was read holds
// frames whose lengths a frame can have, as many as its end record counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t part = data[0] % 4;
    const Result<PlayLog> read = ReadPlayLog(LogAround(part, Bytes(data + 1, data + size)), kSource, kGameVersion);
    if (!read) {
        Require(read.error().code >= static_cast<int>(PlayLogProblem::NotAPlayLog) &&
                read.error().code <= static_cast<int>(PlayLogProblem::Damaged));
        Require(read.error().message.starts_with(std::string("the play log ") + kSource + " is refused: "));
        return 0;
    }
    Require(!read->frames.empty());
    for (std::size_t frame = 1; frame < read->frames.size(); ++frame) {
        Require(read->frames[frame].seconds >= 0.0f && read->frames[frame].seconds <= 3600.0f);
    }
    const Result<PlayLogRun::Replayed> run = PlayLogRun::Read(read->run, AppOptions{});
    if (!run) Require(run.error().code == static_cast<int>(PlayLogProblem::Damaged));
    return 0;
}
