#include <benchmark/benchmark.h>

#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "persistence/DozerDataSamples.h"

namespace {

// The record of a save with N coins on the playfield and 20 vehicles, to bytes and back in memory: the
// same work as .NET's BinaryFormatter.Serialize / Deserialize into a MemoryStream.
void BM_DataFileEncode(benchmark::State& state) {
    const DozerData data = DozerDataSamples::Realistic(static_cast<int>(state.range(0)), 20);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::byte> encoded = DataFileWriter::Encode(data);
        bytes = encoded.size();
        benchmark::DoNotOptimize(encoded.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DataFileEncode)->Arg(300)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_DataFileDecode(benchmark::State& state) {
    const std::vector<std::byte> encoded =
        DataFileWriter::Encode(DozerDataSamples::Realistic(static_cast<int>(state.range(0)), 20));
    for (auto _ : state) {
        Result<DozerData> data = DataFileReader::Decode(encoded);
        if (!data) state.SkipWithError(data.error().message.c_str());
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = static_cast<double>(encoded.size());
}
BENCHMARK(BM_DataFileDecode)->Arg(300)->Arg(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
