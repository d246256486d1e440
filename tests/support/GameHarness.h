#pragma once

#include <cstdint>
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

/// The game as the app runs it, for scene tests and benchmarks: preferences in memory and a data folder of its
/// own (so every run is a first run and nothing reaches the player's folder), a 540x960 screen, a fixed seed,
/// and the engine with the systems every run of the app has: scripted input, the interface, physics and tweens.
/// Add any other system, then start the scenes.
class GameHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameHarness(std::uint32_t seed = 20261223u) : preferences(PreferenceStore::OpenInMemory().value()) {
        Preferences::Install(*preferences);
        DataFolder::Use(folder.path());
        Screen::SetSize(540, 960);
        Random::InitState(seed);
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        gameEngine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        gameEngine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
        gameEngine.AddSystem(std::make_unique<PhysicsWorld>());
        gameEngine.AddSystem(std::make_unique<TweenSystem>());
    }
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;
    ~GameHarness() { Preferences::Uninstall(*preferences); }

    /// Registers the scenes and loads the start-up scene, which opens the game scene at the end of the next frame.
    void StartScenes(const GameSceneOptions& options = {}) { StartGameScenes(gameEngine, options, built); }

    void Frame(float seconds = kFrame) { gameEngine.Frame(seconds); }
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
    }

    Engine& engine() { return gameEngine; }
    ScriptedInput& taps() { return *input; }
    const GameSceneObjects& objects() const { return built; }

private:
    TempFolder folder;
    std::unique_ptr<PreferenceStore> preferences;
    GameSceneObjects built;
    Engine gameEngine;  // after the store and the folder: its components write to them while it goes
    ScriptedInput* input = nullptr;
};
