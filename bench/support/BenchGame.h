#pragma once

#include <memory>

#include "app/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/device/DataFolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "support/TempFolder.h"

/// A first run of the headless game for benchmarks: the systems the game runs, preferences in memory and a data
/// folder of its own (so nothing is read from or left in the player's), a fixed seed, and the start-up scene about
/// to open the game scene with `coinCount` coins in the bed.
class BenchGame {
public:
    explicit BenchGame(int coinCount) : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        DataFolder::Use(folder.path());
        Screen::SetSize(540, 960);
        Random::InitState(20261223u);
        engine.AddSystem(std::make_unique<InputSystem>(std::make_unique<ScriptedInput>()));
        engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        engine.AddSystem(std::make_unique<TweenSystem>());
        GameSceneOptions options;
        options.coinCount = coinCount;
        StartGameScenes(engine, options, built);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;
    ~BenchGame() { Preferences::Uninstall(*preferences); }

    static constexpr float kFrame = 1.0f / 60.0f;

    void Frame() { engine.Frame(kFrame); }
    const GameSceneObjects& objects() const { return built; }

private:
    TempFolder folder;
    std::unique_ptr<PreferenceStore> preferences;
    GameSceneObjects built;
    Engine engine;  // last: it goes first, while the store and the folder its components write to still exist
};
