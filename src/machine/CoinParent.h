#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

class CameraShake;
class GameObject;

/// The coin container: every coin on the playfield is its child. Drops power coins by a capped random
/// timer, drops special coins on request, and shakes the machine.
class CoinParent final : public ComponentT<CoinParent> {
public:
    Handle<CameraShake> shakeEffect;
    glm::vec3 forceDirection{0.0f, 0.0f, 1.0f};  ///< the shake push is forceDirection * forceAmount
    float forceAmount = 0.0f;                    ///< N, applied over one physics step
    std::int32_t maxCoinsAllowed = 3;            ///< cap of the timed power-coin drop
    std::int32_t currentOnMachine = 0;           ///< the power-coin count, saved as "PowerCoinsOnMachine"
    Handle<GameObject> bigCoin;
    Handle<GameObject> XPCoin;
    /// Power coin templates: 0 blue, 1 green, 2 pink, 3 purple, 4 red (the snapshot relies on the order).
    std::vector<Handle<GameObject>> all_Coins;
    float diffCoinXMin = -2.0f;
    float diffCoinXMax = 2.0f;
    float diffCoinZMin = -2.0f;
    float diffCoinZMax = 0.5f;
    glm::vec3 diffCoinSpawnPos{0.0f};  ///< the last drop
    float currentTime = 0.0f;          ///< seconds toward the next timed drop
    float minTimToSpawn = 60.0f;
    float maxTimToSpawn = 90.0f;
    float timeToSpawnDiffCoin = 60.0f;  ///< the current interval, drawn at start and after each drop

    /// Drops one power coin of a random kind; the count is not changed.
    void SpawnRandomCoin();
    void SpawnBigCoin();
    void SpawnXPCoin();
    /// Shakes the camera and pushes every coin on the playfield once.
    void ShakeCoins();

    static constexpr float kDropHeight = 6.0f;

protected:
    void Start() override;
    void Update() override;

private:
    glm::vec3 DrawDropPosition();
    void Drop(const Handle<GameObject>& source);
    std::vector<GameObject*> shakeTargets;  // reused: the children present when a shake starts
};
