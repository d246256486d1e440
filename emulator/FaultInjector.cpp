/*
 * Picks a delay and a pass-or-fail verdict for each call from replaceable settings; one mutex
 * guards both those settings and the random generator.
 */
#include "emulator/FaultInjector.h"

#include <utility>

#include "emulator/SecureRandom.h"

// `active` is declared before `settings`, so it is computed before the parameter is moved from.
FaultInjector::FaultInjector(FaultSettings settings)
    : active(AnyFault(settings)), settings(std::move(settings)), random(SecureRandom::Seed()) {}

bool FaultInjector::AnyFault(const FaultSettings& settings) {
    if (settings.latency.count() > 0 || settings.jitter.count() > 0) return true;
    for (const auto& [call, rate] : settings.failureRate) {
        if (rate > 0.0) return true;
    }
    return false;
}

void FaultInjector::Set(FaultSettings replacement) {
    const std::lock_guard lock(mutex);
    active = AnyFault(replacement);
    settings = std::move(replacement);
}

FaultSettings FaultInjector::Get() {
    const std::lock_guard lock(mutex);
    return settings;
}

FaultInjector::Decision FaultInjector::Decide(const std::string& call) {
    Decision decision;
    if (!active) return decision;
    const std::lock_guard lock(mutex);
    decision.delay = settings.latency;
    if (settings.jitter.count() > 0) {
        // Both bounds are inclusive: latency 100 with jitter 50 gives 100 to 150 ms.
        decision.delay += std::chrono::milliseconds(
            std::uniform_int_distribution<std::int64_t>(0, settings.jitter.count())(random));
    }
    // A call's own entry beats "*", even at zero: with "*" at 0.5 and the call at 0, it is never
    // refused.
    auto rate = settings.failureRate.find(call);
    if (rate == settings.failureRate.end()) rate = settings.failureRate.find("*");
    if (rate != settings.failureRate.end() && rate->second > 0.0) {
        decision.fail = std::uniform_real_distribution<double>(0.0, 1.0)(random) < rate->second;
    }
    return decision;
}
