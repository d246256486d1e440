// The snapshot on the real game scene with N coins in the bed and 20 vehicles: a save as the save period runs
// it (walk both containers, format, encode, atomic write with its flush), and a restore as the start-up step
// runs it on a scene just built (read, decode, parse, remove the default coins, create every saved object).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/device/DataFolder.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

namespace {

constexpr int kVehicles = 20;

/// The game scene of a first run with N coins in the bed and 20 vehicles, on its own data folder, `settleFrames`
/// frames after its start-up step.
class SnapshotMachine {
public:
    SnapshotMachine(int coins, int settleFrames) {
        GameSceneOptions options;
        options.coinCount = coins;
        game.StartScenes(options);
        game.Frame();  // the start-up scene opens the game scene
        game.Frame();  // the start-up step: a first run, nothing to restore
        VehicleSpawner* vehicles = GameManager::Instance()->vehicle.Get();
        for (int i = 0; i < kVehicles; ++i) {
            const GameObject& car = *vehicles->all_Vehicles[static_cast<std::size_t>(i)].Get();
            Instantiate(car, {-2.0f + 0.2f * static_cast<float>(i), 1.0f, 1.0f}, car.transform().rotation(),
                        &vehicles->gameObject());
        }
        for (int frame = 0; frame < settleFrames; ++frame) game.Frame();
    }

    static void Save() {
        SaveManager* saver = SaveManager::Instance();
        saver->SaveCoinData();
        saver->SaveVehicleData();
        saver->SaveFinalData();
    }

private:
    GameHarness game;
};

// A second of play, so the coins lie where the pusher and gravity put them.
constexpr int kSettleFrames = 60;

void BM_SnapshotSave(benchmark::State& state) {
    SnapshotMachine machine(static_cast<int>(state.range(0)), kSettleFrames);
    for (auto _ : state) SnapshotMachine::Save();
    state.counters["coins"] = static_cast<double>(DataManager::Instance()->data.coins);
}
BENCHMARK(BM_SnapshotSave)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// Each restore meets what the start-up step meets: a scene just built with its default bed of N coins.
void BM_SnapshotLoad(benchmark::State& state) {
    const int coins = static_cast<int>(state.range(0));
    const TempFolder saved;
    {
        SnapshotMachine played(coins, kSettleFrames);
        SnapshotMachine::Save();
        std::filesystem::copy_file(DataManager::DataFilePath().value(), saved / DataManager::kDataFileName);
    }
    std::int32_t restored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<SnapshotMachine> next(std::in_place, coins, 0);
        DataFolder::Use(saved.path());
        DataManager* data = DataManager::Instance();
        GameManager* game = GameManager::Instance();
        state.ResumeTiming();
        if (!data->LoadMyData()) state.SkipWithError("the data file did not read");
        game->LoadCoinsFromData();
        game->LoadVehiclesFromData();
        state.PauseTiming();
        restored = data->data.coins;
        next.reset();
        state.ResumeTiming();
    }
    state.counters["coins"] = static_cast<double>(restored);
}
BENCHMARK(BM_SnapshotLoad)->Arg(300)->Arg(1000)->Arg(3000)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace
