#pragma once

#include <cstdint>

#include "scenes/GameScene.h"
#include "scenes/StartupScene.h"

class Engine;

/// Where the machine's coins and the player's progress stand.
struct MachineCensus {
    std::int32_t wallet = 0;
    std::int64_t coinsCreated = 0;  ///< every coin object ever made, the first bed included
    std::int64_t coinsOnPlayfield = 0;
    std::int64_t coinsPaid = 0;  ///< by the win trough
    std::int64_t coinsLost = 0;  ///< by the side gutters
    std::int64_t vehiclesOnPlayfield = 0;
    std::int64_t coinsEarned = 0;  ///< everything paid into the wallet
    std::int32_t level = 0;        ///< reached
    std::int32_t xp = 0;           ///< experience points over the whole game
};

/// Registers the start-up scene built with `startup` and the game scene built with `options`, then loads the
/// start-up scene, which opens the game once the backend's data is in (at the end of the first frame when no
/// backend client is installed). `built` is filled each time the game scene is built and must outlive the
/// engine's use of it.
void StartGameScenes(Engine& engine, const GameSceneOptions& options, GameSceneObjects& built,
                     const StartupSceneOptions& startup = {});

/// The census of the game scene `built` describes (zeros where it is gone).
MachineCensus TakeCensus(const GameSceneObjects& built);
