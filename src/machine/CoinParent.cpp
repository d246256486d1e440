/*
 * Creates coins as children of this object at a random spot inside the drop rectangle and reports
 * each to the ledger. The timed drop, which runs only below the cap, and the public spawn calls
 * share Drop; ShakeCoins later reaches the coins through that parent link. The collectors lower
 * currentOnMachine when a power coin leaves, which lets the timer run again.
 */
#include "machine/CoinParent.h"

#include "machine/CameraShake.h"
#include "machine/CoinLedger.h"
#include "machine/DropTimer.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "ui/SoundManager.h"

namespace {
constexpr float kShakeSeconds = 0.3f;
}

void CoinParent::Start() { timeToSpawnDiffCoin = Random::Range(minTimToSpawn, maxTimToSpawn); }

void CoinParent::Update() {
    if (!AdvanceDropTimer(currentTime, timeToSpawnDiffCoin, currentOnMachine, maxCoinsAllowed, Time::deltaTime())) {
        return;
    }
    // Raised here because SpawnRandomCoin leaves the count to its caller, and before the save so
    // that the new total is in place.
    currentOnMachine += 1;
    SpawnRandomCoin();
    timeToSpawnDiffCoin = Random::Range(minTimToSpawn, maxTimToSpawn);
    if (DataManager* data = DataManager::Instance()) data->SavePowereCoinsOnMachine();
}

glm::vec3 CoinParent::DrawDropPosition() {
    const float x = Random::Range(diffCoinXMin, diffCoinXMax);
    const float z = Random::Range(diffCoinZMin, diffCoinZMax);
    diffCoinSpawnPos = {x, kDropHeight, z};
    return diffCoinSpawnPos;
}

void CoinParent::Drop(const Handle<GameObject>& source) {
    const glm::vec3 position = DrawDropPosition();
    if (const GameObject* coin = source.Get()) {
        CoinLedger::RecordCreated(*Instantiate(*coin, position, coin->transform().rotation(), &gameObject()));
    }
}

void CoinParent::SpawnRandomCoin() {
    if (all_Coins.empty()) return;
    // The integer upper bound is exclusive: five templates give indexes 0 to 4.
    const int index = Random::Range(0, static_cast<int>(all_Coins.size()));
    Drop(all_Coins[static_cast<std::size_t>(index)]);
}

void CoinParent::SpawnBigCoin() { Drop(bigCoin); }

void CoinParent::SpawnXPCoin() { Drop(XPCoin); }

void CoinParent::ShakeCoins() {
    if (CameraShake* shake = shakeEffect.Get()) shake->shakeDuration = kShakeSeconds;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCoinShakeSound();
    const glm::vec3 force = forceDirection * forceAmount;
    const auto& children = transform().children();
    // The loop walks a copy of the child list; assign reuses the vector's storage between shakes.
    shakeTargets.assign(children.begin(), children.end());
    for (GameObject* child : shakeTargets) {
        if (Rigidbody* body = child->GetComponent<Rigidbody>()) body->AddForce(force, ForceMode::Force);
    }
}
