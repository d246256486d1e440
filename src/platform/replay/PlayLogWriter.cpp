#include "platform/replay/PlayLogWriter.h"

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "platform/core/Log.h"

namespace {

using nlohmann::json;

// A chunk every two seconds of play keeps what a crash can cost small and each deflate cheap.
constexpr int kFramesPerChunk = 120;
constexpr std::size_t kBytesPerChunk = 16u << 10;
// CBOR's markers for an array of unstated length and its end: items go in as they come.
constexpr std::uint8_t kOpenArray = 0x9f;
constexpr std::uint8_t kCloseArray = 0xff;

}  // namespace

PlayLogWriter::PlayLogWriter(std::FILE* file, std::filesystem::path path) : file(file), path(std::move(path)) {}

PlayLogWriter::~PlayLogWriter() {
    if (file) std::fclose(file);
}

Result<std::unique_ptr<PlayLogWriter>> PlayLogWriter::Create(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return Fail(errno, fmt::format("cannot write the play log {}: {}", path.string(), std::strerror(errno)));
    std::unique_ptr<PlayLogWriter> writer(new PlayLogWriter(file, path));
    const std::vector<std::uint8_t> opening = PlayLogFormat::Opening();
    writer->WriteBytes(opening.data(), opening.size());
    if (!writer->failed && std::fflush(file) != 0) writer->NoteFailure(errno);
    if (writer->failed) return *writer->failed;
    return writer;
}

void PlayLogWriter::WriteHeader(std::string_view gameVersion, const json& run) {
    if (headerWritten) return;
    headerWritten = true;
    const json header = {{"game", "lanternbay"}, {"version", gameVersion}, {"run", run}};
    WriteChunk(PlayLogFormat::ChunkKind::Header, json::to_cbor(header));
    pending.assign(1, kOpenArray);
}

void PlayLogWriter::BeginFrame(float seconds) {
    if (!headerWritten) return;
    if (framesPending >= kFramesPerChunk || pending.size() >= kBytesPerChunk) FlushFrames();
    ++frameCount;
    ++framesPending;
    // A frame as long as the one before is one byte: a headless run's frames cost almost nothing.
    if (lastSeconds == seconds) {
        Append(json(nullptr));
    } else {
        Append(json(seconds));
        lastSeconds = seconds;
    }
}

void PlayLogWriter::Write(const PlayEntry& entry) { Append(codec.Encode(entry)); }

void PlayLogWriter::Append(const json& item) {
    if (!failed && headerWritten) json::to_cbor(item, pending);
}

void PlayLogWriter::FlushFrames() {
    if (pending.size() > 1) {
        pending.push_back(kCloseArray);
        WriteChunk(PlayLogFormat::ChunkKind::Frames, pending);
    }
    pending.assign(1, kOpenArray);
    framesPending = 0;
}

Status PlayLogWriter::Finish(const json& end) {
    if (!headerWritten) NoteFailure(ECANCELED);
    FlushFrames();
    WriteChunk(PlayLogFormat::ChunkKind::End, json::to_cbor(json{{"frames", frameCount}, {"end", end}}));
    if (file && std::fclose(file) != 0) NoteFailure(errno);
    file = nullptr;
    if (failed) return *failed;
    return {};
}

void PlayLogWriter::WriteChunk(PlayLogFormat::ChunkKind kind, const std::vector<std::uint8_t>& plain) {
    if (failed) return;
    const std::vector<std::uint8_t> chunk = PlayLogFormat::Chunk(kind, nextChunk++, plain);
    if (chunk.empty()) {
        NoteFailure(ENOMEM);
        return;
    }
    WriteBytes(chunk.data(), chunk.size());
    // Handed to the system at once: a game killed later still leaves every chunk written so far.
    if (!failed && std::fflush(file) != 0) NoteFailure(errno);
}

void PlayLogWriter::WriteBytes(const void* bytes, std::size_t size) {
    if (failed || size == 0) return;
    if (std::fwrite(bytes, 1, size, file) != size) NoteFailure(errno);
}

void PlayLogWriter::NoteFailure(int code) {
    if (failed) return;
    failed = Fail(code, fmt::format("the play log {} was not written: {}", path.string(), std::strerror(code)));
    Log::Error("{}; the rest of the session is not recorded", failed->message);
}
