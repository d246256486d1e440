#include "progression/LevelManager.h"

#include <algorithm>
#include <limits>

#include "analytics/SingularManager.h"
#include "backend/PlayfabManager.h"
#include "machine/CoinParent.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"  // Slider.h needs it complete
#include "platform/ui/Slider.h"
#include "progression/GiftController.h"
#include "progression/LevelCompletedPanel.h"
#include "progression/LevelTable.h"
#include "ui/SoundManager.h"
#include "ui/UIManager.h"

namespace {

// Points and requirements stop at the top of the 32-bit range instead of wrapping into a negative total.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::int64_t{a} + b, kLowest, kHighest));
}

}  // namespace

void LevelManager::Awake() { RegisterInstance(this); }

void LevelManager::Start() {
    GetLevelXP();
    if (UIManager* ui = UIManager::Instance()) ui->UpdateSliderValue();
}

void LevelManager::AddLevelPoints(std::int32_t amount) {
    currentPoints = SaturatingAdd(currentPoints, amount);
    CheckIfLevelCompleted();
    if (DataManager* data = DataManager::Instance()) data->SaveLevelProgression();
}

void LevelManager::GetLevelXP() {
    StartBarAtLevelStart();
    const auto& table = LevelTable::Current();
    if (const PlayfabLevelData* row = LevelTable::Find(table, currentLevel)) {
        pointsToRequireNextLevel = row->XP;
        return;
    }
    // Beyond the table or in a gap: the top level's XP on top of what the player holds, so there is always a goal.
    // An empty table has no top level; the requirement stays as it is.
    if (const PlayfabLevelData* top = LevelTable::Top(table)) {
        pointsToRequireNextLevel = SaturatingAdd(top->XP, currentPoints);
    }
}

// The bar's minimum is not stored: at a start or a new table it is the requirement the previous level met, so a
// restarted game shows this level's progress as the level-up left it, not the whole game's from 0. A level-up
// then starts it at the points held at that moment.
void LevelManager::StartBarAtLevelStart() {
    UIManager* ui = UIManager::Instance();
    Slider* bar = ui ? ui->slider_Level.Get() : nullptr;
    if (!bar) return;
    const PlayfabLevelData* previous = LevelTable::Find(LevelTable::Current(), currentLevel - 1);
    bar->minValue = previous ? static_cast<float>(std::min(previous->XP, currentPoints)) : 0.0f;
}

void LevelManager::CheckIfLevelCompleted() {
    // An empty table has no maximum level: no level can be completed, and the bar still shows the points.
    if (const PlayfabLevelData* top = LevelTable::Top(LevelTable::Current())) {
        Log::Info("MAX LEVEL :{}", top->Level);
        if (currentLevel >= top->Level) return;
        if (currentPoints >= pointsToRequireNextLevel) LevelUp();
    }
    if (UIManager* ui = UIManager::Instance()) ui->UpdateSliderValue();
}

void LevelManager::LevelUp() {
    const std::int32_t completedLevel = currentLevel;
    ScheduleLevelCompletedPanel(completedLevel);
    if (SingularManager* analytics = SingularManager::Instance()) analytics->LevelCompleted(completedLevel);
    ++currentLevel;
    if (PlayfabManager* backend = PlayfabManager::Instance()) backend->TargetLevel(currentLevel);
    GetLevelXP();
    ShowLevelUpEffect();
    GiveLevelUpReward();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayLevelUpSound();
    if (DataManager* data = DataManager::Instance()) data->SaveLevel();
    // The bar fills from the points held at this level-up to the new requirement.
    UIManager* ui = UIManager::Instance();
    if (Slider* bar = ui ? ui->slider_Level.Get() : nullptr) bar->minValue = static_cast<float>(currentPoints);
    if (GiftController* gifts = giftController.Get()) gifts->CheckStatus();
}

// Real time, so a paused game still shows the reward; each call carries its own level, and one that finds the
// panel open for an earlier level waits its turn there rather than losing its reward.
void LevelManager::ScheduleLevelCompletedPanel(std::int32_t completedLevel) {
    Tweens::DelayedCall(
        kPanelDelaySeconds,
        [completedLevel] {
            UIManager* ui = UIManager::Instance();
            if (LevelCompletedPanel* panel = ui ? ui->panel_levelCompleted.Get() : nullptr) {
                panel->OpenForLevel(completedLevel);
            }
        },
        true)
        .SetTarget(this);
}

void LevelManager::ShowLevelUpEffect() {
    if (const GameObject* sign = levelUpUI.Get()) {
        const Transform& pose = sign->transform();
        Destroy(Instantiate(*sign, pose.position(), pose.rotation(), uiParent.Get()), kLevelUpSignSeconds);
    }
    if (const GameObject* effect = levelUpEffect.Get()) {
        const Transform& pose = effect->transform();
        Instantiate(*effect, pose.position(), pose.rotation());
    }
}

LevelUpReward LevelManager::RewardForDraw(int r) {
    if (r <= 40) return LevelUpReward::PowerCoin;
    if (r <= 70) return LevelUpReward::BigCoin;
    if (r <= 90) return LevelUpReward::CoinShower;
    if (r <= 95) return LevelUpReward::Vehicle;
    return LevelUpReward::VehicleAndGems;
}

void LevelManager::GiveLevelUpReward() {
    const LevelUpReward reward = RewardForDraw(Random::Range(0, kRewardDrawEnd));
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    switch (reward) {
        case LevelUpReward::PowerCoin:
            if (CoinParent* coins = game->coinHandler.Get()) coins->SpawnRandomCoin();
            break;
        case LevelUpReward::BigCoin:
            if (CoinParent* coins = game->coinHandler.Get()) coins->SpawnBigCoin();
            break;
        case LevelUpReward::CoinShower:
            if (DozerMachine* dozer = game->dozer.Get()) dozer->CoinShower();
            break;
        case LevelUpReward::Vehicle:
        case LevelUpReward::VehicleAndGems:
            if (VehicleSpawner* vehicles = game->vehicle.Get()) vehicles->SpawnCarFromRandomGroup();
            if (reward == LevelUpReward::VehicleAndGems) {
                const int gems = Random::Range(kGemsMin, kGemsEnd);
                if (DataManager* data = DataManager::Instance()) data->AddGems(gems);
            }
            break;
    }
}
