#pragma once

#include <array>
#include <cstdint>

#include "ui/Popup.h"

/// The coin shop: three coin packs bought with gems, and 5 coins for a rewarded advert. It stays open after a
/// purchase, so a pack can be bought again at once; a short balance sends the player to the gem shop instead.
class CoinShop final : public ComponentT<CoinShop, Popup> {
public:
    static constexpr std::size_t kPackCount = 3;
    static constexpr std::int32_t kAdvertCoins = 5;

    /// Gems each pack costs, by pack (the 20-, 50- and 100-coin packs).
    std::array<std::int32_t, kPackCount> coinPrices{2, 4, 7};
    /// Coins each pack pays, by pack; the packs' toasts name these amounts.
    std::array<std::int32_t, kPackCount> coinRewards{20, 50, 100};

    void OnClick_20Coins();
    void OnClick_50Coins();
    void OnClick_100Coins();
    /// Clicks, then asks for an advert whose reward pays kAdvertCoins with the toast "+5 Coins!", even if the
    /// shop was closed meanwhile.
    void OnClick_RewardVideoCoins();
    /// Clicks and switches the shop off, with no animation.
    void OnClick_Close();

private:
    /// Clicks; with enough gems the toast, the spend and the coins, the shop staying open; otherwise the gem
    /// shop opens and this one closes.
    void BuyPack(std::size_t pack, const char* toast);
};
