#include "emulator/FaultInjector.h"

#include <utility>

#include "emulator/SecureRandom.h"

FaultInjector::FaultInjector(FaultSettings settings) : settings(std::move(settings)), random(SecureRandom::Seed()) {}

void FaultInjector::Set(FaultSettings replacement) {
    const std::lock_guard lock(mutex);
    settings = std::move(replacement);
}

FaultSettings FaultInjector::Get() {
    const std::lock_guard lock(mutex);
    return settings;
}

FaultInjector::Decision FaultInjector::Decide(const std::string& call) {
    const std::lock_guard lock(mutex);
    Decision decision;
    decision.delay = settings.latency;
    if (settings.jitter.count() > 0) {
        decision.delay += std::chrono::milliseconds(
            std::uniform_int_distribution<std::int64_t>(0, settings.jitter.count())(random));
    }
    auto rate = settings.failureRate.find(call);
    if (rate == settings.failureRate.end()) rate = settings.failureRate.find("*");
    if (rate != settings.failureRate.end() && rate->second > 0.0) {
        decision.fail = std::uniform_real_distribution<double>(0.0, 1.0)(random) < rate->second;
    }
    return decision;
}
