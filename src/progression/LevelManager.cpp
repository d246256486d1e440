#include "progression/LevelManager.h"

#include "persistence/DataManager.h"

void LevelManager::Awake() { RegisterInstance(this); }

void LevelManager::AddLevelPoints(std::int32_t amount) {
    currentPoints += amount;
    if (DataManager* data = DataManager::Instance()) data->SaveLevelProgression();
}
