#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class LevelCompletedPanel;
class Slider;
class Text;

/// The heads-up display of the game scene: the balances, the level with its bar, and the countdown to the next
/// free coin.
class UIManager final : public ComponentT<UIManager>, public SingleInstance<UIManager> {
public:
    // What the HUD labels show; they become text widgets when the interface layer has them.
    std::string txt_Coins;
    std::string txt_Gems;
    Handle<Slider> slider_Level;  ///< progress toward the next level; its minimum is set by the level-up
    Handle<Text> txt_Level;
    std::string txt_TimeForNextCoin;
    Handle<LevelCompletedPanel> panel_levelCompleted;  ///< opened by the level-up, not by a button

    /// txt_Coins <- GameManager::coins in decimal.
    void UpdateCoinAmount();
    /// txt_Gems <- DataManager::gems in decimal.
    void UpdateDiamondAmount();
    /// The level bar's maximum <- the requirement, its value <- the points; txt_Level <- the level.
    void UpdateSliderValue();
    /// The backend's level arrived: a new requirement and a redrawn bar.
    void LevelSet();
    /// txt_TimeForNextCoin <- "Regen in : " and the seconds, at least two digits.
    void UpdateNextCoinTimer(std::int32_t timeRemaining);

protected:
    void Awake() override;
};
