#pragma once

#include <cstdint>

#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "progression/LevelManager.h"
#include "support/GameHarness.h"

/// The real game scene with its interface on a first run, its level table out of reach, so that no level-up's
/// panel comes over the playfield between a test's taps. Taps go through the scripted input like a finger's.
class GameSceneHud {
public:
    GameSceneHud() {
        game.StartScenes();
        game.Frame();  // the start-up scene opens the game scene
        game.Frame();  // the game scene starts
        PlayfabManager::Instance()->currentLevelData = {{1, 50, 1000000}, {2, 60, 2000000}};
        LevelManager::Instance()->GetLevelXP();
    }

    Scene& scene() { return game.engine().scene(); }
    GameObject& Find(const char* name) { return *scene().Find(name); }
    void Frame() { game.Frame(); }
    void Run(float seconds) { game.Run(seconds); }

    /// Taps the middle of `element` as it is on the screen now, and runs the frame.
    void TapOn(const GameObject& element) {
        game.TapOn(element);
        Frame();
    }
    std::int64_t CoinsMade() const { return CoinLedger::Instance()->coinsCreated; }

    GameHarness game;
};
