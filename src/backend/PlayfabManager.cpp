#include "backend/PlayfabManager.h"

void PlayfabManager::Awake() { RegisterInstance(this); }

// The backend client comes with the login; until a player is logged in there is no account to bring up to date.
void PlayfabManager::TargetLevel(std::int32_t targetLevel) {}
void PlayfabManager::AddGems(std::int32_t amount) {}
void PlayfabManager::SubstractGems(std::int32_t amount) {}
