#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/analyticssdk/AnalyticsSdk.h"
#include "platform/analyticssdk/AnalyticsSettings.h"
#include "platform/core/Result.h"

class EventQueue;
class EventSender;

/// The analytics SDK of the game: every report is stored in the data folder's queue before the call returns,
/// behind this run's session record; with an endpoint configured a background sender delivers the queue,
/// otherwise it stays queued for `lanternbay-events` to show.
class DurableAnalytics final : public AnalyticsSdk {
public:
    /// The queue's file in the data folder.
    static constexpr const char* kQueueFileName = "analytics.db";

    /// A queue file that cannot be opened is logged; reports are then lost, the game goes on.
    DurableAnalytics(const std::filesystem::path& queueFile, AnalyticsSettings settings);
    ~DurableAnalytics() override;

    void Event(std::string_view name) override;
    void AdRevenue(const SingularAdData& data) override;

private:
    void Store(std::string_view what, const Status& stored);

    std::unique_ptr<EventQueue> queue;
    std::unique_ptr<EventSender> sender;
};
