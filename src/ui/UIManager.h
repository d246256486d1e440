#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The heads-up display of the game scene: the coin balance and the countdown to the next free coin.
class UIManager final : public ComponentT<UIManager>, public SingleInstance<UIManager> {
public:
    // What the HUD labels show; they become text widgets when the interface layer has them.
    std::string txt_Coins;
    std::string txt_TimeForNextCoin;

    /// txt_Coins <- GameManager::coins in decimal.
    void UpdateCoinAmount();
    /// txt_TimeForNextCoin <- "Regen in : " and the seconds, at least two digits.
    void UpdateNextCoinTimer(std::int32_t timeRemaining);

protected:
    void Awake() override;
};
