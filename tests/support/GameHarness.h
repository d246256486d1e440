#pragma once

#include <cstdint>
#include <memory>

#include "app/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/device/DataFolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "scenes/GameScene.h"
#include "support/TempFolder.h"

/// What a player keeps between runs of the game: a data folder of its own and preferences in memory (or both on
/// disk). It outlives the harnesses that play on it, so a test can restart the game over a saved one.
class SavedPlayer {
public:
    SavedPlayer() : store(PreferenceStore::OpenInMemory().value()) {}
    /// A player kept on disk in `keptFolder` (which outlives it), the preferences in its Preferences.sqlite as the
    /// app keeps them: a second one over the same folder finds only what reached the disk (a full disk, a kill).
    explicit SavedPlayer(const std::filesystem::path& keptFolder)
        : kept(keptFolder), store(PreferenceStore::Open(keptFolder / "Preferences.sqlite").value()) {}
    SavedPlayer(const SavedPlayer&) = delete;
    SavedPlayer& operator=(const SavedPlayer&) = delete;

    const std::filesystem::path& folder() const { return kept.empty() ? dataFolder.path() : kept; }
    PreferenceStore& preferences() { return *store; }

private:
    TempFolder dataFolder;
    std::filesystem::path kept;
    std::unique_ptr<PreferenceStore> store;
};

/// The game as the app runs it, for scene tests and benchmarks: a player of its own (so every run is a first run
/// and nothing reaches the player's folder) or one that outlives it, a 540x960 screen, a fixed seed, and the
/// engine with the systems every run of the app has: scripted input, the interface, physics and tweens.
/// Add any other system, then start the scenes.
class GameHarness {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit GameHarness(std::uint32_t seed = 20261223u)
        : GameHarness(std::make_unique<SavedPlayer>(), nullptr, seed) {}
    /// Plays on `returning`, which must outlive the harness.
    GameHarness(SavedPlayer& returning, std::uint32_t seed) : GameHarness(nullptr, &returning, seed) {}
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;
    ~GameHarness() { Preferences::Uninstall(player.preferences()); }

    /// Registers the scenes and loads the start-up scene, which opens the game scene at the end of the next frame.
    void StartScenes(const GameSceneOptions& options = {}) { StartGameScenes(gameEngine, options, built); }

    void Frame(float seconds = kFrame) { gameEngine.Frame(seconds); }
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
    }

    /// Taps the middle of an interface element as it is on the screen now, as a finger would; the tap lands in the
    /// next frame.
    void TapOn(const GameObject& element) {
        const auto corners = element.GetComponent<RectTransform>()->CanvasCorners();
        const float scale = element.GetComponentInParent<Canvas>()->scaleFactor();
        input->Tap((corners[0] + corners[2]) * 0.5f * scale);
    }

    Engine& engine() { return gameEngine; }
    ScriptedInput& taps() { return *input; }
    const GameSceneObjects& objects() const { return built; }

private:
    GameHarness(std::unique_ptr<SavedPlayer> own, SavedPlayer* returning, std::uint32_t seed)
        : ownPlayer(std::move(own)), player(returning ? *returning : *ownPlayer) {
        Preferences::Install(player.preferences());
        DataFolder::Use(player.folder());
        Screen::SetSize(540, 960);
        Random::InitState(seed);
        auto source = std::make_unique<ScriptedInput>();
        input = source.get();
        gameEngine.AddSystem(std::make_unique<InputSystem>(std::move(source)));
        gameEngine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
        gameEngine.AddSystem(std::make_unique<PhysicsWorld>());
        gameEngine.AddSystem(std::make_unique<TweenSystem>());
    }

    std::unique_ptr<SavedPlayer> ownPlayer;
    SavedPlayer& player;
    GameSceneObjects built;
    Engine gameEngine;  // after the store and the folder: its components write to them while it goes
    ScriptedInput* input = nullptr;
};
