// Whole headless game frames on the real cabinet: physics and every component, with N coins in the bed and
// the pusher running. The same settle-then-time protocol as the physics benchmark scene, so the two read side
// by side.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/replay/PlayLogWriter.h"
#include "platform/replay/PlayRecorder.h"
#include "scenes/GameScene.h"
#include "support/FrameTimes.h"
#include "support/GameHarness.h"
#include "support/TempFolder.h"

namespace {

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

// The recorder's own work in each frame (marking it, its checkpoints), timed on the thread's CPU clock apart from
// the rest of the frame, which a loaded machine stretches by more than the recorder costs.
class TimedSystem final : public EngineSystem {
public:
    TimedSystem(std::unique_ptr<EngineSystem> inner, double& cpuMs) : inner(std::move(inner)), cpuMs(cpuMs) {}
    void SampleInput() override {
        Timed([this] { inner->SampleInput(); });
    }
    void Simulate() override {
        Timed([this] { inner->Simulate(); });
    }
    void Render() override {
        Timed([this] { inner->Render(); });
    }

private:
    template <class Work>
    void Timed(Work work) {
        const double start = FrameTimes::ThreadCpuMs();
        work();
        cpuMs += FrameTimes::ThreadCpuMs() - start;
    }
    std::unique_ptr<EngineSystem> inner;
    double& cpuMs;
};

// With `recorded`, a play log is written as the game plays, as --record does: its frames, entries and checkpoints.
void RunGameFrames(benchmark::State& state, bool recorded) {
    const int coinCount = static_cast<int>(state.range(0));
    for (auto _ : state) {
        FrameTimes times(kTimedFrames);
        CoinCensus census;
        double awakeShareMean = 0.0;  // over the timed frames: the pusher wakes the pile in waves
        double recordingCpuMs = 0.0;
        {
            const TempFolder folder;
            std::unique_ptr<PlayRecorder> recorder;  // outlives the game, as in the app
            if (recorded)
                recorder = std::make_unique<PlayRecorder>(PlayLogWriter::Create(folder / "bench.lbplay").value());
            GameHarness game;
            if (recorder) {
                game.engine().AddSystem(std::make_unique<TimedSystem>(recorder->FrameMarks(), recordingCpuMs));
                recorder->StartWatching({{"coins", coinCount}}, "bench");
            }
            GameSceneOptions options;
            options.coinCount = coinCount;
            game.StartScenes(options);
            for (int frame = 0; frame < kSettleFrames; ++frame) game.Frame();
            recordingCpuMs = 0.0;
            const PhysicsWorld& physics = *PhysicsWorld::Current();
            double awakeShares = 0.0;
            for (int frame = 0; frame < kTimedFrames; ++frame) {
                times.Time([&game] { game.Frame(); });
                const PhysicsStats stats = physics.stats();
                awakeShares += stats.bodies ? static_cast<double>(stats.awakeBodies) / stats.bodies : 0.0;
            }
            awakeShareMean = awakeShares / kTimedFrames;
            if (const GameObject* coins = game.objects().coinContainer.Get()) census = CountCoins(*coins);
        }
        times.Report(state);
        if (recorded) state.counters["recording_cpu_mean_ms"] = recordingCpuMs / kTimedFrames;
        state.counters["onPlayfield"] = census.onPlayfield;
        state.counters["tunnelled"] = census.tunnelled;
        state.counters["escaped"] = census.escaped;
        state.counters["onRim"] = census.onRim;
        state.counters["awakeShareMean"] = awakeShareMean;
        state.counters["asleepShare"] =
            census.onPlayfield ? static_cast<double>(census.asleep) / census.onPlayfield : 0.0;
    }
}

void BM_GameFrame(benchmark::State& state) { RunGameFrames(state, false); }
void BM_GameFrameRecorded(benchmark::State& state) { RunGameFrames(state, true); }

}  // namespace

BENCHMARK(BM_GameFrame)->Apply(PileSizes);
BENCHMARK(BM_GameFrameRecorded)->Apply(PileSizes);
