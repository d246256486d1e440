// Whole headless game frames on the real cabinet: physics and every component, with N coins in the bed and
// the pusher running. The same settle-then-time protocol as the physics benchmark scene, so the two read side
// by side.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "app/GameScenes.h"
#include "machine/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "scenes/GameScene.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kSettleFrames = 300;
constexpr int kTimedFrames = 600;

struct CoinCensus {
    int onPlayfield = 0;
    int tunnelled = 0;
    int escaped = 0;
    int onRim = 0;
    int asleep = 0;
};

CoinCensus CountCoins(const GameObject& container) {
    CoinCensus census;
    for (const GameObject* coin : container.transform().children()) {
        if (coin->isDestroyed()) continue;
        const glm::vec3 position = coin->transform().position();
        if (GameScene::BelowPlayfield(position)) ++census.tunnelled;
        if (!GameScene::InsideCabinet(position)) ++census.escaped;
        if (position.y < -0.1f) continue;
        ++census.onPlayfield;
        // Axis more than 60 degrees from vertical: standing on its rim (a coin lying upside down is flat).
        if (std::fabs(coin->transform().up().y) < 0.5f) ++census.onRim;
        if (const Rigidbody* body = coin->GetComponent<Rigidbody>(); body && body->IsSleeping()) ++census.asleep;
    }
    return census;
}

void BM_GameFrame(benchmark::State& state) {
    const int coinCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // A first run every iteration: preferences in memory, the default wallet, no taps.
        const std::unique_ptr<PreferenceStore> preferences = PreferenceStore::OpenInMemory().value();
        Preferences::Install(*preferences);
        Screen::SetSize(540, 960);
        Random::InitState(20261223u);
        GameSceneObjects built;
        std::vector<double> frameMs;
        frameMs.reserve(kTimedFrames);
        CoinCensus census;
        {
            Engine engine;
            engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<ScriptedInput>()));
            engine.AddSystem(std::make_unique<PhysicsWorld>());
            GameSceneOptions options;
            options.coinCount = coinCount;
            StartGameScenes(engine, options, built);
            for (int frame = 0; frame < kSettleFrames; ++frame) engine.Frame(kFrame);
            for (int frame = 0; frame < kTimedFrames; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                engine.Frame(kFrame);
                frameMs.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            if (const GameObject* coins = built.coinContainer.Get()) census = CountCoins(*coins);
        }
        double total = 0.0;
        for (const double ms : frameMs) total += ms;
        const double mean = total / static_cast<double>(frameMs.size());
        state.SetIterationTime(mean / 1000.0);
        std::sort(frameMs.begin(), frameMs.end());
        state.counters["mean_ms"] = mean;
        state.counters["p95_ms"] = frameMs[frameMs.size() * 95 / 100];
        state.counters["worst_ms"] = frameMs.back();
        state.counters["framesOver16.7ms"] =
            static_cast<double>(frameMs.end() - std::upper_bound(frameMs.begin(), frameMs.end(), 1000.0 / 60.0));
        state.counters["onPlayfield"] = census.onPlayfield;
        state.counters["tunnelled"] = census.tunnelled;
        state.counters["escaped"] = census.escaped;
        state.counters["onRim"] = census.onRim;
        state.counters["asleepShare"] =
            census.onPlayfield ? static_cast<double>(census.asleep) / census.onPlayfield : 0.0;
    }
}

}  // namespace

// The main time column is the mean frame; one iteration is a whole settle-and-run protocol.
BENCHMARK(BM_GameFrame)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
