#pragma once

#include <string_view>

#include "platform/core/EngineSystem.h"

struct SingularAdData;

/// The analytics SDK the game reports to. Installed as a system of the engine, so it serves every scene.
/// Calls never wait for the network: delivery, queueing and retries are the SDK's business.
class AnalyticsSdk : public EngineSystem {
public:
    /// The SDK of the running engine, or null when none is installed.
    static AnalyticsSdk* Current();

    /// An event with its name only.
    virtual void Event(std::string_view name) = 0;
    /// The revenue of one advert impression.
    virtual void AdRevenue(const SingularAdData& data) = 0;
};
