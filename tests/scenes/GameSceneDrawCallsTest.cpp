#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/device/DataFolder.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "support/OffscreenWindow.h"
#include "support/TempFolder.h"

namespace {

struct FrameCost {
    int drawCalls = 0;
    int instances = 0;
};

// The dressed game scene with a first bed of `coins`, drawn once it has opened.
FrameCost DrawGameWith(int coins) {
    const std::unique_ptr<PreferenceStore> preferences = PreferenceStore::OpenInMemory().value();
    Preferences::Install(*preferences);
    const TempFolder dataFolder;  // the data file of this run
    DataFolder::Use(dataFolder.path());
    GameSceneObjects built;
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<TweenSystem>());  // the HUD's pulse and the toasts run on it, as in the game
    Renderer& renderer = engine.AddSystem(Renderer::Create(*OffscreenWindow::Get()).value());
    GameSceneOptions options;
    options.coinCount = coins;
    StartGameScenes(engine, options, built);
    engine.Frame(1.0f / 60.0f);  // the start-up scene opens the game scene
    engine.Frame(1.0f / 60.0f);  // its start-up step switches the pusher on
    renderer.DrawFrame();
    return {renderer.stats().drawCalls, renderer.stats().instances};
}

TEST(GameSceneDrawCalls, StayTheSameFrom100To2000CoinsOnTheRealCabinet) {
    LB_REQUIRE_WINDOW();
    std::vector<FrameCost> costs;
    for (const int coins : {100, 500, 2000}) costs.push_back(DrawGameWith(coins));
    EXPECT_GE(costs[2].instances - costs[0].instances, 1900) << "every coin is drawn";
    EXPECT_EQ(costs[1].drawCalls, costs[0].drawCalls);
    EXPECT_EQ(costs[2].drawCalls, costs[0].drawCalls);
    // One call per distinct mesh and pass: the cabinet's parts, not its coins, set the count.
    EXPECT_LT(costs[0].drawCalls, 80);
}

}  // namespace
