#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <string>

/// Faults the service adds on purpose, for tests and soak runs. Changeable while the service runs. Thread-safe.
struct FaultSettings {
    std::chrono::milliseconds latency{0};  ///< added before every call is handled
    std::chrono::milliseconds jitter{0};   ///< plus a uniform extra of up to this, so replies overtake each other
    /// Call name ("AddUserVirtualCurrency", or "*" for every call) to the share of calls refused, 0 to 1.
    std::map<std::string, double> failureRate;
};

class FaultInjector {
public:
    struct Decision {
        std::chrono::milliseconds delay{0};
        bool fail = false;
    };

    explicit FaultInjector(FaultSettings settings);

    void Set(FaultSettings settings);
    FaultSettings Get();
    /// What to do to one call of `call`.
    Decision Decide(const std::string& call);

private:
    static bool AnyFault(const FaultSettings& settings);

    std::atomic<bool> active{false};  ///< lets calls skip the lock while no fault is set
    std::mutex mutex;
    FaultSettings settings;
    std::mt19937_64 random;
};
