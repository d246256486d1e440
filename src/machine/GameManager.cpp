#include "machine/GameManager.h"

#include <algorithm>
#include <limits>

#include "backend/PlayfabManager.h"
#include "machine/DozerMachine.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "ui/UIManager.h"

namespace {
constexpr int kStartupSceneIndex = 0;
}

void GameManager::Awake() {
    // Entered without the start-up scene: there is no login and no configuration to play with.
    if (!PlayfabManager::Instance()) {
        SceneManager::LoadScene(kStartupSceneIndex);
        return;
    }
    RegisterInstance(this);
}

void GameManager::Update() {
    CalculateNextCoinTimer();
    UpdateUITextForNextCoin();
}

void GameManager::CalculateNextCoinTimer() {
    currentCoinRegenerationTime += Time::deltaTime();
    if (currentCoinRegenerationTime >= coinRegenerationTime) {
        currentCoinRegenerationTime = 0.0f;
        AddCoins(1, false);
    }
}

void GameManager::UpdateUITextForNextCoin() {
    const auto timeRemaining = static_cast<std::int32_t>(coinRegenerationTime - currentCoinRegenerationTime);
    if (UIManager* ui = UIManager::Instance()) ui->UpdateNextCoinTimer(timeRemaining);
}

void GameManager::AddCoins(std::int32_t amount, bool isPlayfab) { ChangeCoins(amount); }

void GameManager::RemoveCoins(std::int32_t amount, bool isPlayfab) { ChangeCoins(-static_cast<std::int64_t>(amount)); }

void GameManager::ChangeCoins(std::int64_t delta) {
    // Held at the ends of the 32-bit range: wrapping would turn a huge balance into a debt.
    constexpr std::int64_t kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHighest = std::numeric_limits<std::int32_t>::max();
    coins = static_cast<std::int32_t>(std::clamp(coins + delta, kLowest, kHighest));
    if (UIManager* ui = UIManager::Instance()) ui->UpdateCoinAmount();
    if (DataManager* data = DataManager::Instance()) data->SaveCoinData();
}

void GameManager::StartMover() {
    if (DozerMachine* machine = dozer.Get()) {
        if (GameObject* pusher = machine->mover.Get()) pusher->SetActive(true);
    }
}
