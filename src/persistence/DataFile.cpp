/*
 * Joins the record's encoder and decoder to file access, passing errors on as results.
 */
#include "persistence/DataFile.h"

#include <fmt/format.h>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "platform/storage/AtomicFile.h"

namespace DataFile {

Status Save(const std::filesystem::path& path, const DozerData& data) {
    return AtomicFile::Write(path, DataFileWriter::Encode(data));
}

Result<DozerData> Load(const std::filesystem::path& path) {
    Result<std::vector<std::byte>> bytes = AtomicFile::Read(path, DataFileReader::kMaxStreamBytes);
    if (!bytes) return bytes.error();
    Result<DozerData> data = DataFileReader::Decode(*bytes);
    // Read errors pass unchanged, but a decoding error gets the path put before its message; the
    // code stays the same for callers that test it.
    if (!data) return Fail(data.error().code, fmt::format("{}: {}", path.string(), data.error().message));
    return data;
}

}  // namespace DataFile
