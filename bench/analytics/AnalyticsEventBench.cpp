#include <benchmark/benchmark.h>

#include <limits>

#include "platform/analyticssdk/DurableAnalytics.h"
#include "support/TempFolder.h"

namespace {

// What one `Event` costs the main thread: a committed insert into the queue file (no endpoint, so no sender
// competes for the file).
void BM_AnalyticsEvent(benchmark::State& state) {
    const TempFolder folder;
    AnalyticsSettings settings;
    settings.pendingCap = std::numeric_limits<std::size_t>::max();
    DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, settings);
    for (auto _ : state) analytics.Event("level_5_completed_lanternbay");
}
BENCHMARK(BM_AnalyticsEvent);

// Offline for long: the queue is at its cap, so every event also drops (and logs) the oldest.
void BM_AnalyticsEventAtCap(benchmark::State& state) {
    const TempFolder folder;
    AnalyticsSettings settings;
    settings.pendingCap = 1000;
    DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, settings);
    for (std::size_t i = 0; i < settings.pendingCap; ++i) analytics.Event("SpinWheel_lanternbay");
    for (auto _ : state) analytics.Event("SpinWheel_lanternbay");
}
BENCHMARK(BM_AnalyticsEventAtCap);

}  // namespace
