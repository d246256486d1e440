#include "backend/PlayfabManager.h"

void PlayfabManager::Awake() { RegisterInstance(this); }
