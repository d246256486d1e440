#include "ui/SoundManager.h"

void SoundManager::Awake() { RegisterInstance(this); }

// The audio sources arrive with the audio layer; until then the cues have nothing to play.
void SoundManager::PlayCoinShowerSound() {}
void SoundManager::PlayCoinShakeSound() {}
void SoundManager::PlayWallSound() {}
void SoundManager::StopWallSound() {}
void SoundManager::PlayCoinCollectSound() {}
void SoundManager::PlayVehicleCollectSound() {}
void SoundManager::PlayLevelUpSound() {}
