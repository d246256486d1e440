// libFuzzer target for the settings file: scripts/fuzz fuzz-settings SECONDS
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/ServiceSettings.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

bool Within(std::int64_t value, WholeRange range) { return value >= range.lowest && value <= range.highest; }

}  // namespace

// Any text: settings or an error naming the member, never a crash. Settings that were read hold values within
// their ranges, so nothing later has to check them again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ServiceSettings settings;
    const Status read = settings.ReadText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    if (!read) {
        Require(read.error().code == 2 && read.error().message.starts_with("fuzz.json: "));
        return 0;
    }
    const BackendConfig& embedded = settings.backend.embedded;
    Require(Within(settings.backend.timeout.count(), kBackendTimeoutMs));
    Require(settings.backend.coinSyncSeconds >= kCoinSyncSeconds.lowest &&
            settings.backend.coinSyncSeconds <= kCoinSyncSeconds.highest);
    Require(!settings.backend.titleId.empty());
    Require(Within(embedded.port, BackendLimits::kPort));
    Require(Within(embedded.workerThreads, BackendLimits::kWorkerThreads));
    Require(Within(embedded.maxConnections, BackendLimits::kMaxConnections));
    Require(Within(embedded.ticketLifetime.count(), BackendLimits::kTicketLifetimeSeconds));
    Require(Within(embedded.faults.latency.count(), BackendLimits::kLatencyMs));
    for (const auto& [code, deposit] : embedded.initialDeposits) Require(deposit >= 0);
    for (const auto& [call, rate] : embedded.faults.failureRate) Require(rate >= 0.0 && rate <= 1.0);
    Require(settings.adverts.localNetwork.fillRate >= 0.0f && settings.adverts.localNetwork.fillRate <= 1.0f);
    Require(settings.analytics.pendingCap >= 1 &&
            settings.analytics.maxRetrySeconds >= settings.analytics.firstRetrySeconds);
    return 0;
}
