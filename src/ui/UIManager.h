#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

class CoinParent;
class GameObject;
class LevelCompletedPanel;
class Slider;
class Text;

/// The heads-up display of the game scene: the balances, the level with its bar and the countdown to the next
/// free coin, the buttons that open the game's panels and the three rewarded-advert buttons. One of its elements
/// pulses every 3 seconds. It holds no numbers of its own: each update re-reads them from their owner.
class UIManager final : public ComponentT<UIManager>, public SingleInstance<UIManager> {
public:
    Handle<Text> txt_Coins;
    Handle<Text> txt_Gems;
    Handle<Slider> slider_Level;  ///< progress toward the next level; its minimum is set by the level-up
    Handle<Text> txt_Level;
    Handle<Text> txt_TimeForNextCoin;
    // Panels the buttons open; a missing one (not built yet) makes its button do nothing beyond the click.
    Handle<GameObject> panel_Cabinet;
    Handle<GameObject> panel_Boosts;
    Handle<GameObject> panel_Coins;  ///< the coin shop
    Handle<GameObject> panel_Shop;   ///< the gem shop
    Handle<GameObject> panel_Settings;
    Handle<GameObject> panel_fortuneWheel;
    Handle<GameObject> panel_Achievements;
    Handle<GameObject> panel_coinRules;
    Handle<LevelCompletedPanel> panel_levelCompleted;  ///< opened by the level-up, not by a button
    /// HUD elements that take turns pulsing, in scene order.
    std::vector<Handle<GameObject>> animationObjects;

    static constexpr float kPulseIntervalSeconds = 3.0f;
    static constexpr float kPulseSeconds = 0.35f;
    static constexpr float kPulseScale = 0.1f;
    static constexpr int kPulseVibrato = 10;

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

    // Each button first clicks, then opens its panel.
    void OnClick_Cabinet();
    void OnClick_Boosts();
    void OnClick_CoinShop();
    /// Also called by the boosts panel and the coin shop when the player lacks gems.
    void OnClick_Shop();
    void OnClick_Settings();
    void OnClick_FortuneWheel();
    void OnClick_Achievements();
    void OnClick_CoinRules();
    /// A rewarded advert; its reward closes the boosts panel and drops a giant coin.
    void OnClick_GiantCoin();
    /// A rewarded advert; its reward closes the boosts panel and drops an experience coin.
    void OnClick_XPCoin();
    /// A rewarded advert; its reward adds 1 or 2 gems with a toast.
    void OnClick_FreeDollar();

protected:
    void Awake() override;
    void Start() override;

private:
    void Open(const Handle<GameObject>& panel);
    /// Clicks, then asks for an advert whose reward closes the boosts panel and runs `drop`.
    void CloseBoostsAndDropForAd(void (CoinParent::*drop)());
    Routine Pulse();
};
