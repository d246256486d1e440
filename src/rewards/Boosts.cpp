/*
 * Sells five machine effects for gems through one shared purchase routine. A boost is a constant
 * record of price, toast text and trigger function, and the click handlers just hand their record
 * to Buy. Buy checks the balance, then either charges and triggers the effect through the
 * GameManager or sends the player to the gem shop, and closes the panel.
 */
#include "rewards/Boosts.h"

#include "machine/CoinParent.h"
#include "machine/CoinWallController.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "rewards/RewardSteps.h"

namespace {

/// What a boost costs, announces and does.
struct Boost {
    std::int32_t price;
    const char* toast;
    // A plain function pointer: the lambdas below convert to it because they capture nothing, so
    // whatever an effect needs has to be reached through game.
    void (*trigger)(GameManager& game);
};

// Each boost runs the machine's own operation, so it behaves as the timed drop or the power coin it imitates.
const Boost kRandomCoin{Boosts::randomCoinPrice, "Random Coin!", [](GameManager& game) {
                            if (CoinParent* coins = game.coinHandler.Get()) coins->SpawnRandomCoin();
                        }};
const Boost kRandomVehicle{Boosts::randomVehiclePrice, "Random Vehicle!", [](GameManager& game) {
                               if (VehicleSpawner* vehicles = game.vehicle.Get()) vehicles->SpawnCarFromRandomGroup();
                           }};
const Boost kGiantCoin{Boosts::bigCoinPrice, "Giant Coin!", [](GameManager& game) {
                           if (CoinParent* coins = game.coinHandler.Get()) coins->SpawnBigCoin();
                       }};
const Boost kCoinShower{Boosts::coinShowerPrice, "Coin Shower!", [](GameManager& game) {
                            if (DozerMachine* dozer = game.dozer.Get()) dozer->CoinShower();
                        }};
const Boost kCoinWall{Boosts::coinWallPrice, "Coin Wall!", [](GameManager& game) {
                          if (CoinWallController* walls = game.coinWall.Get()) walls->ActivateWalls();
                      }};

// An exact balance is enough: 10 gems buy the 10-gem vehicle, 9 open the gem shop. Adding a boost
// takes a new record and a handler that passes it here.
void Buy(Boosts& panel, const Boost& boost) {
    RewardSteps::PlayButtonSound();
    if (RewardSteps::Gems() < boost.price) {
        RewardSteps::OpenGemShop();
    } else {
        RewardSteps::Toast(boost.toast);
        RewardSteps::TakeGems(boost.price);
        if (GameManager* game = GameManager::Instance()) boost.trigger(*game);
    }
    panel.Close();
}

}  // namespace

void Boosts::OnEnable() {
    // Checked on each opening, not while the panel stays open.
    if (GameObject* row = randomCar.Get()) {
        const DataManager* data = DataManager::Instance();
        // Without a DataManager the count is 0, so the row is shown. At 29 entries it still shows,
        // at 30 it is hidden.
        const std::size_t collected = data ? data->data.list_CollectedVehicleIndexes.size() : 0;
        row->SetActive(collected < kAllVehicles);
    }
    // Comes after the row is switched, so the base class opens a panel whose rows are already
    // settled.
    Popup::OnEnable();
}

void Boosts::OnClick_RandomCoin() { Buy(*this, kRandomCoin); }
void Boosts::OnClick_RandomVehicle() { Buy(*this, kRandomVehicle); }
void Boosts::OnClick_GiantCoin() { Buy(*this, kGiantCoin); }
void Boosts::OnClick_CoinShower() { Buy(*this, kCoinShower); }
void Boosts::OnClick_CoinWall() { Buy(*this, kCoinWall); }

void Boosts::OnClick_Close() {
    RewardSteps::PlayButtonSound();
    Close();
}
