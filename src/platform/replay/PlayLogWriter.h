#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Result.h"
#include "platform/replay/PlayEntryCodec.h"
#include "platform/replay/PlayLog.h"
#include "platform/replay/PlayLogFormat.h"

/// Writes a play log as the session goes: the header once the run is set up, the frames in deflated chunks of a couple
/// of seconds each, the end record at Finish. A failed write is kept (and logged once) and the rest of the log is
/// dropped, so the game plays on; the log then lacks its end and a replay refuses it.
class PlayLogWriter {
public:
    /// Creates (or replaces) `path` and writes the file's opening.
    static Result<std::unique_ptr<PlayLogWriter>> Create(const std::filesystem::path& path);
    PlayLogWriter(const PlayLogWriter&) = delete;
    PlayLogWriter& operator=(const PlayLogWriter&) = delete;
    ~PlayLogWriter();

    /// The header: the version of the game that records, and `run`, what shaped the run. Frames and entries are
    /// written only after it.
    void WriteHeader(std::string_view gameVersion, const nlohmann::json& run);
    /// The next frame begins: `seconds` is its unscaled length.
    void BeginFrame(float seconds);
    /// An entry of the current frame (of the time before the first frame, until BeginFrame).
    void Write(const PlayEntry& entry);
    /// Writes what is held, then the end record `end`, and closes the file. Fails with the first failed write.
    Status Finish(const nlohmann::json& end);

    std::int64_t frames() const { return frameCount; }
    /// The first write that failed, if any.
    const std::optional<Error>& failure() const { return failed; }

private:
    PlayLogWriter(std::FILE* file, std::filesystem::path path);

    void Append(const nlohmann::json& item);
    void FlushFrames();
    void WriteChunk(PlayLogFormat::ChunkKind kind, const std::vector<std::uint8_t>& plain);
    void WriteBytes(const void* bytes, std::size_t size);
    /// Keeps the first failure (an errno) and says once that recording stopped.
    void NoteFailure(int code);

    std::FILE* file;
    std::filesystem::path path;
    PlayEntryCodec codec;
    std::vector<std::uint8_t> pending;  // CBOR items of the frames not yet written
    std::int64_t frameCount = 0;
    int framesPending = 0;
    std::uint32_t nextChunk = 0;
    std::optional<float> lastSeconds;
    bool headerWritten = false;
    std::optional<Error> failed;
};
