/*
 * Writes reports to the queue file and, when an endpoint is set, wakes a sender to deliver them.
 * The constructor opens the queue, stores this run's session and only then creates the sender.
 * Event and AdRevenue check their input and pass the outcome of the append to Store. A null
 * `queue` means that reports are discarded, a null `sender` that they are stored without being
 * delivered by this run.
 */
#include "platform/analyticssdk/DurableAnalytics.h"

#include <sys/utsname.h>

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/analyticssdk/EventQueue.h"
#include "platform/analyticssdk/EventSender.h"
#include "platform/analyticssdk/SingularAdData.h"
#include "platform/core/Log.h"

namespace {

// The kernel's release string, or "unknown" when the system call fails.
std::string OsVersion() {
    utsname system{};
    if (::uname(&system) != 0) return "unknown";
    return system.release;
}

// The attributes the service expects with an advert's revenue; amount and currency are given twice under the
// names its reports read.
std::string RevenueAttributes(const SingularAdData& data) {
    const nlohmann::json attributes = {
        {"ad_platform", data.adPlatform}, {"ad_mediation_platform", data.adPlatform},
        {"ad_currency", data.currency},   {"pcc", data.currency},
        {"ad_revenue", data.revenue},     {"r", data.revenue},
        {"is_admon_revenue", true},       {"is_revenue_event", true},
    };
    return attributes.dump();
}

}  // namespace

DurableAnalytics::DurableAnalytics(const std::filesystem::path& path, AnalyticsSettings settings) {
    Result<std::unique_ptr<EventQueue>> opened = EventQueue::Open(path, {settings.pendingCap, settings.historyCap});
    if (!opened) {
        Log::Error("analytics queue {} cannot be opened ({}); events of this run are not kept", path.string(),
                   opened.error().message);
        return;
    }
    queue = std::move(opened).value();
    const Result<bool> firstLaunch = queue->TakeFirstLaunch();
    const Result<std::string> deviceId = queue->DeviceId();
    // Both answers are needed: the first names the session record, the second goes to the sender
    // with each run.
    if (!firstLaunch || !deviceId) {
        Log::Error("analytics queue {} cannot be read; events of this run are not kept", path.string());
        // A null queue makes Event and AdRevenue return early, so the game can keep calling them.
        queue.reset();
        return;
    }
    // The service needs a session before any event; the queue's order puts this run's session first.
    Store("session", queue->Append(QueuedKind::Session, *firstLaunch ? "install" : "launch"));
    if (settings.endpoint.empty()) {
        Log::Info("analytics: no endpoint configured; events stay queued in {}", path.string());
        return;
    }
    if (settings.sdkKey.empty()) Log::Warn("analytics: no SDK key configured; the service will refuse the events");
    Log::Info("analytics: delivering to {}", settings.endpoint);
    // Comes last because it moves `settings` away; the checks and log lines above still read them.
    sender = std::make_unique<EventSender>(path, std::move(settings), DeviceFacts{*deviceId, OsVersion()});
}

// Defined here, where the queue and sender types are complete. The sender is declared after the
// queue and so is destroyed first.
DurableAnalytics::~DurableAnalytics() = default;

void DurableAnalytics::Event(std::string_view name) {
    if (name.empty()) {
        Log::Warn("analytics event without a name ignored");
        return;
    }
    if (!queue) return;
    Store(name, queue->Append(QueuedKind::Event, name));
}

void DurableAnalytics::AdRevenue(const SingularAdData& data) {
    // Wrong revenue cannot be corrected once reported, so a report the service would misread is not sent.
    if (data.adPlatform.empty() || data.currency.empty() || !std::isfinite(data.revenue) || data.revenue < 0.0) {
        Log::Warn("ad revenue report dropped: platform \"{}\", currency \"{}\", amount {}", data.adPlatform,
                  data.currency, data.revenue);
        return;
    }
    if (!queue) return;
    // fmt writes the shortest text that reads back as the same double, so 0.01 is stored as "0.01"
    // without rounding noise.
    const std::string amount = fmt::format("{}", data.revenue);
    Store("ad revenue",
          queue->Append(QueuedKind::AdRevenue, "ad_revenue", RevenueAttributes(data), amount, data.currency));
}

void DurableAnalytics::Store(std::string_view what, const Status& stored) {
    if (!stored) {
        Log::Error("analytics {} not stored: {}", what, stored.error().message);
        return;
    }
    // There is no sender without an endpoint, nor yet while the constructor stores the session.
    if (sender) sender->Wake();
}
