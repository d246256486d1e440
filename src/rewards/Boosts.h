#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class GameObject;

/// The boosts panel: five one-shot effects on the machine, bought with gems at fixed prices. A press with
/// enough gems announces the boost, takes the gems and triggers it; a short balance opens the gem shop instead.
/// Either way the panel closes, so one opening buys at most one boost.
class Boosts final : public ComponentT<Boosts, Popup> {
public:
    /// The random-vehicle row: shown on opening while fewer than kAllVehicles vehicles are collected.
    Handle<GameObject> randomCar;

    // Prices in gems, fixed by the panel.
    static constexpr std::int32_t randomCoinPrice = 2;
    static constexpr std::int32_t randomVehiclePrice = 10;
    static constexpr std::int32_t bigCoinPrice = 2;
    static constexpr std::int32_t coinShowerPrice = 8;
    static constexpr std::int32_t coinWallPrice = 14;
    /// Collected vehicles from which the random vehicle is no longer offered.
    static constexpr std::size_t kAllVehicles = 30;

    /// One power coin of a random kind.
    void OnClick_RandomCoin();
    /// One vehicle from a rarity group chosen by weight.
    void OnClick_RandomVehicle();
    void OnClick_GiantCoin();
    void OnClick_CoinShower();
    /// Raises all side walls.
    void OnClick_CoinWall();
    /// Clicks and switches the panel off.
    void OnClick_Close();

protected:
    void OnEnable() override;
};
