#pragma once

#include <cstdint>
#include <string>

#include "machine/CoinTags.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameObject;

/// The win trough: pays coins and points for what falls in, runs the power coins' bonus actions, and adds
/// vehicles to the collection.
class CoinWinCollector final : public ComponentT<CoinWinCollector> {
public:
    Handle<GameObject> coinCollectEffect;  ///< created where a coin was collected
    Handle<GameObject> itemCollectEffect;  ///< created at its own spot when a vehicle was collected
    std::string tag_Coin = CoinTags::kCoin;
    std::string tag_BigCoin = CoinTags::kBigCoin;
    std::string tag_BlueCoin = CoinTags::kBlueCoin;
    std::string tag_GreenCoin = CoinTags::kGreenCoin;
    std::string tag_RedCoin = CoinTags::kRedCoin;
    std::string tag_PinkCoin = CoinTags::kPinkCoin;
    std::string tag_PurpleCoin = CoinTags::kPurpleCoin;
    std::string tag_Car = CoinTags::kCar;
    std::string tag_XPCoin = CoinTags::kXPCoin;
    std::int32_t targetCoinCount = 0;  ///< normal coins until the next coin-streak toast, 5..10
    std::int32_t coinsCollected = 0;   ///< normal coins since the last coin-streak toast

protected:
    void Awake() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    enum class Bonus { None, Shower, Vehicle, BigCoin, Shake, Walls };
    void CollectCoin(GameObject& coin, std::int32_t points, std::int32_t coinsPaid, bool isPowerCoin, Bonus bonus);
    void CollectCar(GameObject& car);
    void CountCoinStreak();
    static void RunBonus(Bonus bonus);
};
