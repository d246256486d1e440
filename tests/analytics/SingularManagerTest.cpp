/*
 * Calls the reporting methods of SingularManager and compares the event names that reach a
 * recording analytics system. Each name must end in the game's suffix, and the recorder keeps the
 * order in which the events were sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/SingularManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/RecordingAnalytics.h"

namespace {

struct EventCase {
    const char* name;
    std::function<void(SingularManager&)> report;
    std::vector<std::string> sent;
};

class SingularEvents : public testing::TestWithParam<EventCase> {
protected:
    SingularEvents() {
        analytics = &engine.AddSystem(std::make_unique<RecordingAnalytics>());
        // The recorder is added to the engine first, so it is in place before the component
        // exists.
        manager = engine.scene().CreateObject("SingularManager")->AddComponent<SingularManager>();
    }
    Engine engine;
    RecordingAnalytics* analytics = nullptr;
    SingularManager* manager = nullptr;
};

TEST_P(SingularEvents, SendExactlyTheseNamesInOrder) {
    GetParam().report(*manager);
    // Compares the whole list, so an extra, missing or swapped event fails as well as a misspelt
    // one.
    EXPECT_EQ(analytics->events, GetParam().sent);
}

// A completed level sends two events, the second with the level plus 10 and without "completed": 5
// gives 5 and 15, 99 gives 99 and 109. The other reports send one event each, and vehicle 0 is
// reported like any other number.
INSTANTIATE_TEST_SUITE_P(
    Reports, SingularEvents,
    testing::Values(
        EventCase{"LevelFive",
                  [](SingularManager& m) { m.LevelCompleted(5); },
                  {"level_5_completed_lanternbay", "level_15_lanternbay"}},
        EventCase{"LevelNinetyNine",
                  [](SingularManager& m) { m.LevelCompleted(99); },
                  {"level_99_completed_lanternbay", "level_109_lanternbay"}},
        EventCase{"VehicleThreeOnce", [](SingularManager& m) { m.CarCollected(3); }, {"collected_3_trophy_lanternbay"}},
        EventCase{"VehicleZero", [](SingularManager& m) { m.CarCollected(0); }, {"collected_0_trophy_lanternbay"}},
        EventCase{"Wheel", [](SingularManager& m) { m.SpinWheel(); }, {"SpinWheel_lanternbay"}},
        EventCase{"AchievementTwo",
                  [](SingularManager& m) { m.CustomEvent("Achievement_2_Unlocked"); },
                  {"Achievement_2_Unlocked_lanternbay"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingularManager, ServesBothScenes) {
    Engine engine;
    auto* analytics = &engine.AddSystem(std::make_unique<RecordingAnalytics>());
    auto* manager = engine.scene().CreateObject("SingularManager")->AddComponent<SingularManager>();
    // The second scene is empty, so the instance found after the change must be the first scene's
    // object, still connected to the recorder.
    engine.RegisterScene(1, [](Scene&) {});
    engine.LoadSceneNow(1);
    ASSERT_EQ(SingularManager::Instance(), manager);
    SingularManager::Instance()->SpinWheel();
    EXPECT_EQ(analytics->events, std::vector<std::string>{"SpinWheel_lanternbay"});
}

}  // namespace
