#pragma once

#include <cstddef>
#include <vector>

#include "persistence/DozerData.h"

/// Writes DozerData as one MS-NRBF stream laid out the way .NET's BinaryFormatter writes that class, so that
/// a .NET reader takes our files and ours takes theirs.
namespace DataFileWriter {

/// The whole stream. Each list is written with a capacity equal to its size.
std::vector<std::byte> Encode(const DozerData& data);

}  // namespace DataFileWriter
