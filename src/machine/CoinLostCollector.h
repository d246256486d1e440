#pragma once

#include <string>

#include "machine/CoinTags.h"
#include "platform/core/Component.h"

/// A side gutter: removes what falls in, pays nothing, and keeps the power-coin and vehicle counts right.
/// Experience coins are not its business.
class CoinLostCollector final : public ComponentT<CoinLostCollector> {
public:
    std::string tag_Coin = CoinTags::kCoin;
    std::string tag_BigCoin = CoinTags::kBigCoin;
    std::string tag_BlueCoin = CoinTags::kBlueCoin;
    std::string tag_GreenCoin = CoinTags::kGreenCoin;
    std::string tag_RedCoin = CoinTags::kRedCoin;
    std::string tag_PinkCoin = CoinTags::kPinkCoin;
    std::string tag_PurpleCoin = CoinTags::kPurpleCoin;
    std::string tag_Car = CoinTags::kCar;

protected:
    void OnCollisionEnter(const Collision& collision) override;

private:
    bool IsPowerCoin(const std::string& tag) const;
};
