#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "scenes/DocumentLinks.h"

class GameObject;
class Scene;

/// How to build the game scene.
struct GameSceneOptions {
    /// Coins lying on the playfield at start; -1: the default bed of a first run.
    int coinCount = -1;
    /// The wallet of a first run.
    std::int32_t openingBalance = 100;
    /// Seconds of game time between two coin syncs with the backend.
    float coinSyncSeconds = 5.0f;
    /// What the settings popup opens.
    DocumentLinks documents;
};

/// Objects of the built scene that runners and tests look at.
struct GameSceneObjects {
    Handle<GameObject> coinContainer;
    Handle<GameObject> vehicleContainer;
    Handle<GameObject> pusher;
    Handle<GameObject> camera;
};

/// The game scene (scene 1): the pusher cabinet, its templates and the managers. It expects the backend
/// manager of the start-up scene to be alive and a physics world in the engine.
class GameScene {
public:
    static constexpr int kIndex = 1;
    static constexpr int kDefaultBedCoins = 300;
    /// The layer of the playfield surfaces a tap may hit.
    static constexpr int kTapLayer = 8;

    static GameSceneObjects Build(Scene& scene, const GameSceneOptions& options = {});

    /// Inside the cabinet's walls, floor and lid (world units).
    static bool InsideCabinet(glm::vec3 position);
    /// Under the playfield's surface while above its area: an object there fell through the floor.
    static bool BelowPlayfield(glm::vec3 position);
};
