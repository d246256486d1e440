#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class GameObject;
class GiftController;

/// What a level-up drops onto the playfield, by the draw r from 0 to 100.
enum class LevelUpReward {
    PowerCoin,       ///< r 0..40
    BigCoin,         ///< r 41..70
    CoinShower,      ///< r 71..90
    Vehicle,         ///< r 91..95
    VehicleAndGems,  ///< r 96..100: a vehicle and 1 to 5 gems
};

/// The player's level and experience points: adds up the points paid out by the win trough, raises the level at
/// the level table's thresholds and celebrates each level-up, and keeps the HUD's level bar filled.
class LevelManager final : public ComponentT<LevelManager>, public SingleInstance<LevelManager> {
public:
    std::int32_t currentLevel = 1;  ///< replaced at start by the backend's level
    /// Points over the whole game, never reset at a level-up; stored as "LevelProgression".
    std::int32_t currentPoints = 0;
    /// The total of currentPoints at which the current level is completed.
    std::int32_t pointsToRequireNextLevel = 100;
    Handle<GameObject> uiParent;       ///< where the level-up sign is placed
    Handle<GameObject> levelUpUI;      ///< template of the level-up sign
    Handle<GameObject> levelUpEffect;  ///< template of the particle effect in the machine
    Handle<GiftController> giftController;

    static constexpr float kPanelDelaySeconds = 3.0f;  ///< real time from a level-up to its panel
    static constexpr float kLevelUpSignSeconds = 3.0f;
    static constexpr int kRewardDrawEnd = 101;  ///< the reward draw is 0..100 inclusive
    static constexpr int kGemsMin = 1;
    static constexpr int kGemsEnd = 6;  ///< gems are drawn from 1 to 5

    /// Adds paid-out points, makes the level-up test and stores the total.
    void AddLevelPoints(std::int32_t amount);
    /// The requirement of the current level from the level table; the level bar starts at the previous level's.
    void GetLevelXP();
    /// Raises the level by one once the requirement is reached, below the maximum level.
    void CheckIfLevelCompleted();
    /// The level-up sign over the interface and the particle effect in the machine.
    void ShowLevelUpEffect();
    /// Drops the random level-up reward onto the playfield.
    void GiveLevelUpReward();

    static LevelUpReward RewardForDraw(int r);

protected:
    void Awake() override;
    void Start() override;

private:
    void LevelUp();
    void StartBarAtLevelStart();
    /// Opens the level-completed panel for `completedLevel` after kPanelDelaySeconds of real time.
    void ScheduleLevelCompletedPanel(std::int32_t completedLevel);
};
