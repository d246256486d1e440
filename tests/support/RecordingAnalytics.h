#pragma once

#include <string>
#include <vector>

#include "platform/analyticssdk/AnalyticsSdk.h"
#include "platform/analyticssdk/SingularAdData.h"

/// An analytics SDK that remembers what the game reported, in order.
class RecordingAnalytics final : public AnalyticsSdk {
public:
    std::vector<std::string> events;
    std::vector<SingularAdData> revenues;

    void Event(std::string_view name) override { events.emplace_back(name); }
    void AdRevenue(const SingularAdData& data) override { revenues.push_back(data); }
};
