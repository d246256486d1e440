/*
 * Turns the bytes of a play log into a PlayLog, or into an Error whose code is a PlayLogProblem.
 * The path overload of ReadPlayLog loads the file and passes its bytes to the in-memory one, which
 * runs a Reader made for that single call. The Reader moves one cursor, `at`, over the magic, the
 * format number and then the chunks: a header, the frames, and an end record that closes the file.
 * NextChunk checks and unpacks a chunk, and its kind picks the method that takes it in. A failed
 * step returns at once, so a partly filled log never leaves the Reader.
 */
#include "platform/replay/PlayLogReader.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>
#include <zlib.h>

#include "platform/core/JsonValue.h"
#include "platform/replay/BoundedCbor.h"
#include "platform/replay/PlayEntryCodec.h"
#include "platform/replay/PlayLogFormat.h"

namespace {

using nlohmann::json;
using PlayLogFormat::ChunkKind;

// Longer frames are not frames the game runs (a window frame is clamped far below this); a length beyond is damage.
constexpr double kLongestFrame = 3600.0;

// Needs at least four bytes, which it does not check itself. It starts from the highest, so 2c 01
// 00 00 becomes 0x0000012c, which is 300, whatever the byte order of the machine.
std::uint32_t ReadLittleEndian(std::span<const std::uint8_t> bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | bytes[static_cast<std::size_t>(i)];
    return value;
}

// Far deeper than any chunk a recording writes: a preference of the header's run is five levels down.
constexpr int kDeepestNesting = 64;

struct Chunk {
    ChunkKind kind;
    json value;
};

// Good for one Read only: the cursor and counters are not reset, and ReadEnd moves `log` out.
// `gameVersion` is a view, so the caller's string has to live until Read returns.
class Reader {
public:
    Reader(std::filesystem::path path, std::vector<std::uint8_t> bytes, std::string_view gameVersion)
        : path(std::move(path)), bytes(std::move(bytes)), gameVersion(gameVersion) {}

    Result<PlayLog> Read() {
        if (bytes.size() < PlayLogFormat::kMagic.size() ||
            !std::equal(PlayLogFormat::kMagic.begin(), PlayLogFormat::kMagic.end(), bytes.begin())) {
            return Refuse(PlayLogProblem::NotAPlayLog, "it is not a play log of this game");
        }
        at = PlayLogFormat::kMagic.size();
        if (bytes.size() < at + 4) return CutShort();
        const std::uint32_t format = ReadLittleEndian(std::span(bytes).subspan(at, 4));
        at += 4;
        if (format != kPlayLogFormat) {
            return Refuse(
                PlayLogProblem::OtherVersion,
                fmt::format("it is a play log of format {}; this build reads format {} only", format, kPlayLogFormat));
        }
        Result<Chunk> header = NextChunk();
        if (!header) return header.error();
        if (header->kind != ChunkKind::Header) return Damaged("it does not start with its header");
        if (Status read = ReadHeader(header->value); !read) return read.error();
        while (true) {
            if (at == bytes.size()) return CutShort();
            Result<Chunk> chunk = NextChunk();
            if (!chunk) return chunk.error();
            if (chunk->kind == ChunkKind::Frames) {
                if (Status read = ReadFrames(chunk->value); !read) return read.error();
                continue;
            }
            // NextChunk lets three kinds through, so what is left here is a header. It has already
            // counted the chunk, hence the minus one: for the second chunk of the file `chunks` is
            // 2 and the message says chunk 1.
            if (chunk->kind != ChunkKind::End) return Damaged(fmt::format("chunk {} is a second header", chunks - 1));
            return ReadEnd(chunk->value);
        }
    }

private:
    Error Refuse(PlayLogProblem problem, std::string_view why) const {
        return Fail(static_cast<int>(problem), fmt::format("the play log {} is refused: {}", path.string(), why));
    }
    Error Damaged(std::string_view what) const {
        return Refuse(PlayLogProblem::Damaged, fmt::format("it is damaged ({})", what));
    }
    Error CutShort() const {
        return Refuse(PlayLogProblem::CutShort,
                      "it ends before its end record: the recording was cut short (the game killed, or its disk full)");
    }

    // The head is a kind byte and four little-endian numbers at offsets 1, 5, 9 and 13: sequence,
    // stored size, plain size and checksum. The order of the checks matters: the sizes are bounded
    // before memory is taken, the stored bytes pass their checksum before zlib sees them, and CBOR
    // is parsed only from a chunk that inflated to its stated size.
    Result<Chunk> NextChunk() {
        // `at` moves only after a check that the bytes are there, so it never passes bytes.size()
        // and this unsigned subtraction cannot wrap.
        if (bytes.size() - at < PlayLogFormat::kChunkHeaderBytes) return CutShort();
        const std::span<const std::uint8_t> head = std::span(bytes).subspan(at, PlayLogFormat::kChunkHeaderBytes);
        const auto kind = static_cast<ChunkKind>(head[0]);
        const std::uint32_t sequence = ReadLittleEndian(head.subspan(1, 4));
        const std::uint32_t storedSize = ReadLittleEndian(head.subspan(5, 4));
        const std::uint32_t plainSize = ReadLittleEndian(head.subspan(9, 4));
        const std::uint32_t checksum = ReadLittleEndian(head.subspan(13, 4));
        const std::uint32_t number = chunks++;
        if (kind != ChunkKind::Header && kind != ChunkKind::Frames && kind != ChunkKind::End) {
            return Damaged(fmt::format("chunk {} is of no known kind", number));
        }
        // Numbers run from 0, as the writer's nextChunk does. If chunk 3 is followed by one that
        // calls itself 5, `number` is 4 and the gap is reported.
        if (sequence != number) return Damaged(fmt::format("chunk {} is missing or out of order", number));
        // Has to come before the length check below, or a corrupt size could pass for a recording
        // cut short.
        if (storedSize > PlayLogFormat::kLargestStoredChunk || plainSize > PlayLogFormat::kLargestPlainChunk) {
            return Damaged(fmt::format("chunk {} claims an impossible size", number));
        }
        at += PlayLogFormat::kChunkHeaderBytes;
        if (bytes.size() - at < storedSize) return CutShort();
        const std::uint8_t* stored = bytes.data() + at;
        at += storedSize;
        if (crc32(0L, stored, storedSize) != checksum) {
            return Damaged(fmt::format("chunk {} fails its checksum", number));
        }
        std::vector<std::uint8_t> plain(plainSize);
        uLongf inflated = plainSize;
        // uncompress takes the buffer's capacity in `inflated` and leaves the true length there.
        // Data longer than plainSize makes it fail; shorter data returns Z_OK and is caught by the
        // second comparison.
        if (uncompress(plain.data(), &inflated, stored, storedSize) != Z_OK || inflated != plainSize) {
            return Damaged(fmt::format("chunk {} does not inflate to its size", number));
        }
        Result<json> value = BoundedCbor::Parse(plain, kDeepestNesting);
        if (!value) return Damaged(fmt::format("chunk {} {}", number, value.error().message));
        return Chunk{kind, std::move(*value)};
    }

    Status ReadHeader(const json& header) {
        const auto text = [&header](const char* name) -> std::optional<std::string> {
            const auto found = header.find(name);
            if (found == header.end() || !found->is_string()) return std::nullopt;
            return found->get<std::string>();
        };
        if (!header.is_object() || text("game") != "lanternbay") return Damaged("its header names no game");
        const std::optional<std::string> version = text("version");
        if (!version) return Damaged("its header names no version");
        if (*version != gameVersion) {
            return Refuse(PlayLogProblem::OtherVersion,
                          fmt::format("it was recorded by lanternbay {}; this is lanternbay {}, which replays only its "
                                      "own version's logs (another version plays differently)",
                                      *version, gameVersion));
        }
        const auto run = header.find("run");
        if (run == header.end() || !run->is_object()) return Damaged("its header describes no run");
        log.gameVersion = *version;
        log.run = *run;
        // Index 0 is the time before the first frame, so frame n sits at index n. ReadFrames
        // relies on this slot, as it adds entries to frames.back().
        log.frames.emplace_back();
        return {};
    }

    // A number or a null begins a frame and anything else belongs to the frame begun last. [0.5,
    // A, null, B] gives two frames of 0.5 seconds, the first with A and the second with B. State
    // carries over between chunks, so a chunk may open with a null that repeats the last length of
    // the chunk before.
    Status ReadFrames(const json& items) {
        if (!items.is_array()) return Damaged("a chunk of frames holds no list");
        for (const json& item : items) {
            if (item.is_null() || item.is_number()) {
                if (Status begun = BeginFrame(item); !begun) return begun;
                continue;
            }
            std::vector<PlayEntry>& entries = log.frames.back().entries;
            Result<PlayEntry> entry = codec.Decode(item);
            if (!entry) {
                return Damaged(fmt::format("entry {} of {} is not one this build writes ({})", entries.size() + 1,
                                           FrameName(log.frameCount()), entry.error().message));
            }
            entries.push_back(std::move(*entry));
        }
        return {};
    }

    static std::string FrameName(std::int64_t frame) {
        return frame == 0 ? "the time before the first frame" : fmt::format("frame {}", frame);
    }

    Status BeginFrame(const json& item) {
        if (item.is_number()) {
            const std::optional<double> length = JsonValue::Finite(item);
            if (!length || *length < 0.0 || *length > kLongestFrame) {
                return Damaged(fmt::format("frame {} is {} seconds long, expected a number from 0 to {}",
                                           log.frameCount() + 1, JsonValue::Shown(item), kLongestFrame));
            }
            seconds = static_cast<float>(*length);
        } else if (!seconds) {
            return Damaged("its first frame has no length");
        }
        log.frames.push_back(PlayFrame{*seconds, {}});
        return {};
    }

    Result<PlayLog> ReadEnd(const json& end) {
        const auto frames = end.is_object() ? end.find("frames") : end.end();
        const auto state = end.is_object() ? end.find("end") : end.end();
        if (frames == end.end() || state == end.end()) return Damaged("its end record is incomplete");
        const std::optional<std::int64_t> counted = JsonValue::Whole(*frames);
        // When the stored value gives no whole number `counted` is empty, and an empty optional
        // differs from any count, so that is refused here too.
        if (counted != log.frameCount()) {
            return Damaged(fmt::format("its end record counts {} frames, it holds {}", JsonValue::Shown(*frames),
                                       log.frameCount()));
        }
        if (at != bytes.size()) return Damaged("something follows its end record");
        log.end = *state;
        return std::move(log);
    }

    std::filesystem::path path;
    std::vector<std::uint8_t> bytes;
    std::string_view gameVersion;
    std::size_t at = 0;
    std::uint32_t chunks = 0;
    std::optional<float> seconds;
    PlayEntryCodec codec;
    PlayLog log;
};

}  // namespace

Result<PlayLog> ReadPlayLog(const std::filesystem::path& path, std::string_view gameVersion) {
    std::error_code error;
    // Some systems let a folder be opened as a stream and fail only on reading, so it is ruled out
    // first. With the error code the check does not throw, and a missing path goes on to fail at
    // the open.
    if (std::filesystem::is_directory(path, error)) {
        return Fail(static_cast<int>(PlayLogProblem::Unreadable),
                    fmt::format("the play log {} is a folder, not a file", path.string()));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return Fail(static_cast<int>(PlayLogProblem::Unreadable),
                    fmt::format("cannot read the play log {}: {}", path.string(), std::strerror(errno)));
    }
    // Stream-buffer iterators copy the raw bytes without skipping whitespace. The extra
    // parentheses around the first argument keep the line from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return Fail(static_cast<int>(PlayLogProblem::Unreadable),
                    fmt::format("cannot read the play log {}", path.string()));
    }
    return ReadPlayLog(std::move(bytes), path, gameVersion);
}

Result<PlayLog> ReadPlayLog(std::vector<std::uint8_t> bytes, const std::filesystem::path& path,
                            std::string_view gameVersion) {
    return Reader(path, std::move(bytes), gameVersion).Read();
}
