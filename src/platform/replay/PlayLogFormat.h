#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The file's framing, shared by PlayLogWriter and ReadPlayLog (docs/play-log.md): the magic bytes and the format
// number, then chunks, each a kind byte, its sequence number, its stored (deflated) and plain sizes and the CRC-32
// of its stored bytes, all little-endian, then the stored bytes. A chunk holds one CBOR value.
namespace PlayLogFormat {

/// Binary from the first byte, so a text tool that mangles line ends or the high bit is found out at once.
inline constexpr std::array<std::uint8_t, 8> kMagic = {0x89, 'L', 'B', 'P', 'L', 'A', 'Y', '\n'};

enum class ChunkKind : std::uint8_t { Header = 'H', Frames = 'F', End = 'E' };

inline constexpr std::size_t kChunkHeaderBytes = 1 + 4 + 4 + 4 + 4;
/// Larger chunks are never written; a size above these is damage, not a reason to allocate.
inline constexpr std::uint32_t kLargestStoredChunk = 64u << 20;
inline constexpr std::uint32_t kLargestPlainChunk = 256u << 20;

/// The file's opening: the magic bytes and the format number.
std::vector<std::uint8_t> Opening();
/// Chunk number `sequence` as the file holds it, its header and its deflated bytes; empty when zlib fails (it is
/// out of memory).
std::vector<std::uint8_t> Chunk(ChunkKind kind, std::uint32_t sequence, std::span<const std::uint8_t> plain);

}  // namespace PlayLogFormat
