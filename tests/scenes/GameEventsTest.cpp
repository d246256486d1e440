/*
 * Checks which analytics events the game scene reports when a level is completed and when a
 * vehicle is collected. The fixture puts together an engine with in-memory preferences, a
 * temporary data folder and a recorder, then runs two frames so that the manager singletons exist.
 * The tests call those managers directly and compare the recorder's whole event list, so an extra,
 * missing or reordered event fails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analytics/SingularManager.h"
#include "app/GameScenes.h"
#include "backend/PlayfabManager.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/device/DataFolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "progression/LevelManager.h"
#include "support/RecordingAnalytics.h"
#include "support/TempFolder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The real game scene with the event facade the app makes before it, reporting into a recorder; the data file
// in a fresh folder.
class GameEventsTest : public testing::Test {
protected:
    // Preferences, data folder, screen size and random seed are process-wide and are set before
    // the scenes start, so the scene comes up with them in place.
    GameEventsTest() : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        DataFolder::Use(dataFolder.path());
        Screen::SetSize(540, 960);
        Random::InitState(7u);
        engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<ScriptedInput>()));
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<TweenSystem>());  // the level-up's effects
        analytics = &engine.AddSystem(std::make_unique<RecordingAnalytics>());
        engine.scene().CreateObject("Services")->AddComponent<SingularManager>();
        GameSceneOptions options;
        // With no first bed of coins, nothing is collected that could add events to the exact
        // lists below.
        options.coinCount = 0;
        StartGameScenes(engine, options, built);
        engine.Frame(kFrame);
        engine.Frame(kFrame);
    }

    TempFolder dataFolder;
    std::unique_ptr<PreferenceStore> preferences;
    GameSceneObjects built;
    // Declared after the preferences, the folder and `built`, so it is destroyed before them.
    Engine engine;
    RecordingAnalytics* analytics = nullptr;
};

TEST_F(GameEventsTest, CompletingLevelFiveReportsItThenLevelFifteen) {
    PlayfabManager::Instance()->currentLevelData = {{5, 100, 40}, {6, 120, 60}, {7, 140, 80}};
    LevelManager* levels = LevelManager::Instance();
    ASSERT_NE(levels, nullptr);
    levels->currentLevel = 5;
    // Called once the table and the level are both set, and before any points are added. The 40
    // points then take level 5 to 6.
    levels->GetLevelXP();
    levels->AddLevelPoints(40);
    ASSERT_EQ(levels->currentLevel, 6);
    EXPECT_EQ(analytics->events, (std::vector<std::string>{"level_5_completed_lanternbay", "level_15_lanternbay"}));
}

TEST_F(GameEventsTest, AVehicleIsReportedOnlyWhenItFirstEntersTheCollection) {
    DataManager* data = DataManager::Instance();
    ASSERT_NE(data, nullptr);
    data->CheckAndAddCar(3);
    // The repeat must add no event, while index 0 below counts as a vehicle like the others.
    data->CheckAndAddCar(3);
    data->CheckAndAddCar(0);
    EXPECT_EQ(analytics->events,
              (std::vector<std::string>{"collected_3_trophy_lanternbay", "collected_0_trophy_lanternbay"}));
}

}  // namespace
