#include "ui/UIManager.h"

#include <fmt/format.h>

#include "machine/GameManager.h"

void UIManager::Awake() { RegisterInstance(this); }

void UIManager::UpdateCoinAmount() {
    if (const GameManager* game = GameManager::Instance()) txt_Coins = fmt::format("{}", game->coins);
}

void UIManager::UpdateNextCoinTimer(std::int32_t timeRemaining) {
    // Called every frame: reuse the label's storage rather than building a new string.
    txt_TimeForNextCoin.clear();
    fmt::format_to(std::back_inserter(txt_TimeForNextCoin), "Regen in : {:02}", timeRemaining);
}
