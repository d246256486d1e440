/*
 * Turns game milestones into analytics event names and sends them through one helper, which drops
 * them silently when no analytics SDK is installed.
 */
#include "analytics/SingularManager.h"

#include <fmt/format.h>

#include "platform/analyticssdk/AnalyticsSdk.h"
#include "platform/core/Scene.h"

namespace {

constexpr int kSecondLevelEventOffset = 10;

void Send(const std::string& name) {
    if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->Event(name);
}

}  // namespace

void SingularManager::Awake() {
    RegisterInstance(this);
    DontDestroyOnLoad(&gameObject());
}

void SingularManager::LevelCompleted(int level) {
    Send(fmt::format("level_{}_completed_lanternbay", level));
    // Each completed level is reported under two names: level 3 sends level_3_completed_lanternbay
    // and level_13_lanternbay. Reports match on these exact strings, so changing one starts a new
    // event.
    Send(fmt::format("level_{}_lanternbay", level + kSecondLevelEventOffset));
}

void SingularManager::CarCollected(int carNo) { Send(fmt::format("collected_{}_trophy_lanternbay", carNo)); }

void SingularManager::SpinWheel() { Send("SpinWheel_lanternbay"); }

void SingularManager::CustomEvent(std::string_view eventName) { Send(fmt::format("{}_lanternbay", eventName)); }
