/*
 * Builds a log's opening and its chunks as bytes. Chunk deflates straight into place behind room
 * left for the header, and fills the header in last, since the stored size and the CRC are known
 * only after compression.
 */
#include "platform/replay/PlayLogFormat.h"

#include <algorithm>

#include <zlib.h>

#include "platform/replay/PlayLog.h"

namespace PlayLogFormat {
namespace {

// Lowest byte first: 258 becomes 2, 1, 0, 0.
void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

std::vector<std::uint8_t> Opening() {
    std::vector<std::uint8_t> opening(kMagic.begin(), kMagic.end());
    PutLittleEndian(opening, kPlayLogFormat);
    return opening;
}

std::vector<std::uint8_t> Chunk(ChunkKind kind, std::uint32_t sequence, std::span<const std::uint8_t> plain) {
    // The worst case at first; compress2 takes it as the room available and replaces it with the
    // size used, to which the chunk is then cut.
    uLongf storedSize = compressBound(static_cast<uLong>(plain.size()));
    std::vector<std::uint8_t> chunk(kChunkHeaderBytes + storedSize);
    std::uint8_t* stored = chunk.data() + kChunkHeaderBytes;
    if (compress2(stored, &storedSize, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION) != Z_OK) {
        return {};
    }
    chunk.resize(kChunkHeaderBytes + storedSize);
    std::vector<std::uint8_t> header{static_cast<std::uint8_t>(kind)};
    PutLittleEndian(header, sequence);
    PutLittleEndian(header, static_cast<std::uint32_t>(storedSize));
    PutLittleEndian(header, static_cast<std::uint32_t>(plain.size()));
    PutLittleEndian(header, static_cast<std::uint32_t>(crc32(0L, stored, static_cast<uInt>(storedSize))));
    // The header is 17 bytes, one for the kind and four numbers of four, exactly the room left.
    std::copy(header.begin(), header.end(), chunk.begin());
    return chunk;
}

}  // namespace PlayLogFormat
