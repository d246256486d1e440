/*
 * Turns each collision into a payout chosen by the object's tag. Coins of all kinds go through
 * CollectCoin, which takes the points, the coins paid and the bonus as arguments, while vehicles
 * go through CollectCar, which reads its amounts from the vehicle's CarValue. Both lower the live
 * count where one applies, pay, play effects, report to the ledger and destroy the object, and
 * request the playfield save last. Missing managers skip their own step without stopping the rest.
 */
#include "machine/CoinWinCollector.h"

#include <fmt/format.h>

#include "machine/CarValue.h"
#include "machine/CoinLedger.h"
#include "machine/CoinParent.h"
#include "machine/CoinWallController.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "progression/LevelManager.h"
#include "ui/SoundManager.h"
#include "ui/ToastMessage.h"

namespace {

constexpr int kStreakMin = 5;
// The upper bound is exclusive, so a drawn target lies between 5 and 10.
constexpr int kStreakMaxExclusive = 11;

std::int32_t DrawStreakTarget() { return Random::Range(kStreakMin, kStreakMaxExclusive); }

CoinParent* CoinHandler() {
    GameManager* game = GameManager::Instance();
    return game ? game->coinHandler.Get() : nullptr;
}

}  // namespace

void CoinWinCollector::Awake() {
    targetCoinCount = DrawStreakTarget();
    coinsCollected = 0;
}

// The tags are compared exactly and an object with an unknown tag is left in place.
void CoinWinCollector::OnCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (!other) return;
    const std::string& tag = other->tag;
    if (tag == tag_Coin) {
        CollectCoin(*other, 1, 1, false, Bonus::None);
    } else if (tag == tag_BigCoin) {
        // Points and coins are separate amounts: a big coin gives 8 level points but 5 coins.
        CollectCoin(*other, 8, 5, false, Bonus::None);
    } else if (tag == tag_BlueCoin) {
        CollectCoin(*other, 2, 1, true, Bonus::Shower);
    } else if (tag == tag_GreenCoin) {
        CollectCoin(*other, 3, 1, true, Bonus::Vehicle);
    } else if (tag == tag_RedCoin) {
        CollectCoin(*other, 4, 1, true, Bonus::BigCoin);
    } else if (tag == tag_PinkCoin) {
        CollectCoin(*other, 5, 1, true, Bonus::Shake);
    } else if (tag == tag_PurpleCoin) {
        CollectCoin(*other, 6, 1, true, Bonus::Walls);
    } else if (tag == tag_Car) {
        CollectCar(*other);
    } else if (tag == tag_XPCoin) {
        // An experience coin is worth 10 points yet is no power coin, so no live count changes and
        // no playfield save follows.
        CollectCoin(*other, 10, 1, false, Bonus::None);
    }
}

void CoinWinCollector::CollectCoin(GameObject& coin, std::int32_t points, std::int32_t coinsPaid, bool isPowerCoin,
                                   Bonus bonus) {
    if (isPowerCoin) {
        // Lowered before the bonus runs and before the save at the end, so both see the count
        // without this coin.
        if (CoinParent* handler = CoinHandler()) handler->currentOnMachine -= 1;
    }
    if (LevelManager* levels = LevelManager::Instance()) levels->AddLevelPoints(points);
    // AddCoins itself reports the amount as earned, while RecordPaid below counts the object: a
    // big coin adds 5 to coinsEarned and 1 to coinsPaid.
    if (GameManager* game = GameManager::Instance()) game->AddCoins(coinsPaid, false);
    RunBonus(bonus);
    if (const GameObject* effect = coinCollectEffect.Get()) {
        Instantiate(*effect, coin.transform().position(), effect->transform().rotation());
    }
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayCoinCollectSound();
    // Must precede Destroy, or the ledger would count this coin as handled twice.
    CoinLedger::RecordPaid(coin);
    Destroy(&coin);
    if (isPowerCoin) {
        if (DataManager* data = DataManager::Instance()) data->SavePowereCoinsOnMachine();
    }
    // The tag can still be read here because removal waits for the end of the frame. Only normal
    // coins advance the streak.
    if (coin.CompareTag(tag_Coin)) CountCoinStreak();
}

void CoinWinCollector::RunBonus(Bonus bonus) {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    switch (bonus) {
        case Bonus::None:
            break;
        case Bonus::Shower:
            // The shower runs as a coroutine, so collecting this coin does not wait for it to
            // finish.
            if (DozerMachine* dozer = game->dozer.Get()) dozer->CoinShower();
            break;
        case Bonus::Vehicle:
            if (VehicleSpawner* vehicles = game->vehicle.Get()) vehicles->SpawnCarFromRandomGroup();
            break;
        case Bonus::BigCoin:
            if (CoinParent* handler = game->coinHandler.Get()) handler->SpawnBigCoin();
            break;
        case Bonus::Shake:
            if (CoinParent* handler = game->coinHandler.Get()) handler->ShakeCoins();
            break;
        case Bonus::Walls:
            if (CoinWallController* walls = game->coinWall.Get()) walls->ActivateWalls();
            break;
    }
}

// Announces coins that were already paid one by one and pays nothing itself. With a target of 7,
// six coins return early, the seventh shows "+7 Coins!", and a new target is drawn. Without a
// toast object the streak still restarts.
void CoinWinCollector::CountCoinStreak() {
    coinsCollected += 1;
    if (coinsCollected < targetCoinCount) return;
    if (ToastMessage* toast = ToastMessage::Instance()) {
        toast->PlayCoinToastMessage(fmt::format("+{} Coins!", coinsCollected));
    }
    coinsCollected = 0;
    targetCoinCount = DrawStreakTarget();
}

void CoinWinCollector::CollectCar(GameObject& car) {
    GameManager* game = GameManager::Instance();
    VehicleSpawner* vehicles = game ? game->vehicle.Get() : nullptr;
    if (vehicles) vehicles->currentOnMachine -= 1;
    const CarValue* value = car.GetComponent<CarValue>();
    // A vehicle without a CarValue pays no points and no coins but is still removed and reported.
    const std::int32_t xpAmount = value ? value->xpAmount : 0;
    const std::int32_t coinValue = value ? value->coinValue : 0;
    const std::int32_t carIndex = value ? value->carIndex : 0;
    if (LevelManager* levels = LevelManager::Instance()) levels->AddLevelPoints(xpAmount);
    if (game) game->AddCoins(coinValue, false);
    if (const GameObject* effect = itemCollectEffect.Get()) Instantiate(*effect);
    DataManager* data = DataManager::Instance();
    if (data) data->CheckAndAddCar(carIndex);
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayVehicleCollectSound();
    CoinLedger::RecordPaid(car);
    Destroy(&car);
    // Requested last, after the count was lowered and the vehicle marked for removal.
    if (data) data->SaveVehiclesOnMachine();
}
