#include "ui/UIManager.h"

#include <fmt/format.h>

#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/ui/RectTransform.h"  // Slider.h needs it complete
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "progression/LevelManager.h"

void UIManager::Awake() { RegisterInstance(this); }

void UIManager::UpdateCoinAmount() {
    if (const GameManager* game = GameManager::Instance()) txt_Coins = fmt::format("{}", game->coins);
}

void UIManager::UpdateDiamondAmount() {
    if (const DataManager* data = DataManager::Instance()) txt_Gems = fmt::format("{}", data->gems);
}

void UIManager::UpdateSliderValue() {
    const LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    if (Slider* bar = slider_Level.Get()) {
        bar->maxValue = static_cast<float>(levels->pointsToRequireNextLevel);
        bar->SetValue(static_cast<float>(levels->currentPoints));
    }
    if (Text* label = txt_Level.Get()) label->text = fmt::format("{}", levels->currentLevel);
}

void UIManager::LevelSet() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    levels->GetLevelXP();
    UpdateSliderValue();
}

void UIManager::UpdateNextCoinTimer(std::int32_t timeRemaining) {
    // Called every frame: reuse the label's storage rather than building a new string.
    txt_TimeForNextCoin.clear();
    fmt::format_to(std::back_inserter(txt_TimeForNextCoin), "Regen in : {:02}", timeRemaining);
}
