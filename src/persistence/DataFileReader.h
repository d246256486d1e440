#pragma once

#include <cstddef>
#include <span>

#include "persistence/DozerData.h"
#include "platform/core/Result.h"

/// Reads an MS-NRBF stream of DozerData as .NET's BinaryFormatter or DataFileWriter writes it: strings
/// written once and referenced, null runs for list capacity past the size, object and library ids in any
/// order, members matched by name. Every other stream is refused with an Error, never a crash, and memory
/// stays bounded by the limits below whatever the bytes claim.
namespace DataFileReader {

/// Error::code of a refused stream.
enum ErrorCode : int {
    kTruncated = 1,     ///< the stream ends before its message-end record
    kMalformed = 2,     ///< not a well-formed stream of the records this file uses
    kNotDozerData = 3,  ///< well formed, but another class, other members or member types
    kTooLarge = 4,      ///< past one of the limits below
};

inline constexpr std::size_t kMaxStreamBytes = std::size_t{32} << 20;
/// Array slots in the stream and list entries in the record, each counted over all lists.
inline constexpr std::size_t kMaxEntries = std::size_t{1} << 20;
/// Bytes of text in the record (a string referenced from many entries counts each time).
inline constexpr std::size_t kMaxTextBytes = std::size_t{64} << 20;

Result<DozerData> Decode(std::span<const std::byte> stream);

}  // namespace DataFileReader
