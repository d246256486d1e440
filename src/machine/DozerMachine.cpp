/*
 * Drops normal coins into the coin container, either one per tap for a coin from the wallet or as
 * a timed free shower. A tap passes the interface check, becomes a camera ray and must hit the
 * platform mask before SpawnCoin clamps the point. Both paths end in DropCoin, which copies the
 * template and reports the new coin to the ledger.
 */
#include "machine/DozerMachine.h"

#include <algorithm>

#include "machine/CoinLedger.h"
#include "machine/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "ui/SoundManager.h"

namespace {
constexpr float kTapDropHeight = 5.0f;
constexpr float kShowerDropHeight = 7.0f;
constexpr float kShowerCoinInterval = 0.1f;
}  // namespace

void DozerMachine::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    // A press on a button or an open popup belongs to the interface and must not cost a coin.
    if (Input::pointerTakenByInterface()) return;
    const Camera* camera = Camera::main();
    if (!camera) return;
    ray = camera->ScreenPointToRay(Input::mousePosition());
    if (!Physics::Raycast(ray, hit, rayLength, platform)) return;
    SpawnCoin(hit.point);
}

void DozerMachine::SpawnCoin(glm::vec3 pos) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (game->coins > 0) {
        // A tap at x = 3 drops at 2.3 and one at x = -3 at -2.3; z is limited only on its upper
        // side.
        const float x = std::min(std::max(pos.x, xMinLimit), xMaxLimit);
        const float z = std::min(pos.z, zLimit);
        // Charged only after a coin was really placed.
        if (DropCoin({x, kTapDropHeight, z})) game->RemoveCoins(1, false);
        return;
    }
    // An offer that is already open is left alone.
    if (GameObject* offer = needyCoin.Get(); offer && !offer->activeSelf()) offer->SetActive(true);
}

void DozerMachine::CoinShower() { StartCoroutine(StartShower()); }

Routine DozerMachine::StartShower() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCoinShowerSound();
    // The first coin falls at once and the rest follow 0.1 seconds apart, so 15 coins take about
    // 1.5 seconds.
    for (std::int32_t i = 0; i < numberOfCoinsInShower; ++i) {
        const float x = Random::Range(xShowerMin, xShowerMax);
        const float z = Random::Range(zShowerMin, zShowerMax);
        coinSpawnPos = {x, kShowerDropHeight, z};
        // The result is ignored because shower coins cost nothing.
        DropCoin(coinSpawnPos);
        co_await Wait(kShowerCoinInterval);
    }
}

bool DozerMachine::DropCoin(glm::vec3 position) {
    const GameObject* source = coin.Get();
    if (!source) return false;
    CoinLedger::RecordCreated(*Instantiate(*source, position, source->transform().rotation(), coinParent.Get()));
    return true;
}
