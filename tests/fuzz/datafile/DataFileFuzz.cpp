// libFuzzer target for the data-file reader: scripts/fuzz fuzz-datafile SECONDS
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"

// Any bytes: a record or an error, never a crash. A record that was read must survive our own round trip.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Result<DozerData> read = DataFileReader::Decode(std::as_bytes(std::span(data, size)));
    if (!read) return 0;
    const Result<DozerData> again = DataFileReader::Decode(DataFileWriter::Encode(*read));
    if (!again || !(*again == *read)) std::abort();
    return 0;
}
