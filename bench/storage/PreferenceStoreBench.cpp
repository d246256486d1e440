#include <benchmark/benchmark.h>

#include <memory>

#include "platform/storage/PreferenceStore.h"
#include "support/TempFolder.h"

namespace {

// A store on the disk like the game's; null (and the benchmark skipped) when it cannot be opened.
std::unique_ptr<PreferenceStore> OpenOrSkip(benchmark::State& state, const TempFolder& folder) {
    Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(folder / "preferences.db");
    if (!store) {
        state.SkipWithError(store.error().message.c_str());
        return nullptr;
    }
    return std::move(store).value();
}

// The game writes "Coins" after every coin that drops, several times in a busy frame.
void BM_PreferenceSetInt(benchmark::State& state) {
    const TempFolder folder;
    const auto store = OpenOrSkip(state, folder);
    if (!store) return;
    int coins = 0;
    for (auto _ : state) {
        if (!store->SetInt("Coins", ++coins).ok()) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_PreferenceSetInt);

void BM_PreferenceGetInt(benchmark::State& state) {
    const TempFolder folder;
    const auto store = OpenOrSkip(state, folder);
    if (!store) return;
    if (!store->SetInt("Coins", 250).ok()) state.SkipWithError("write failed");
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_PreferenceGetInt);

// A timed button's use: a write and a flush to the disk.
void BM_PreferenceSetIntAndSave(benchmark::State& state) {
    const TempFolder folder;
    const auto store = OpenOrSkip(state, folder);
    if (!store) return;
    int uses = 0;
    for (auto _ : state) {
        if (!store->SetInt("ShopButtonUsedCount", ++uses).ok() || !store->Save().ok()) {
            state.SkipWithError("write failed");
        }
    }
}
BENCHMARK(BM_PreferenceSetIntAndSave);

}  // namespace
