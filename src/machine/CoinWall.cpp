/*
 * Moves a wall between two positions, driven by the time since the last request. StartWall resets
 * that time and, for an inactive wall, places it low, activates it and starts a short sound;
 * Update raises it, holds it and finally lowers it until it deactivates itself, ready to start
 * from the bottom again.
 */
#include "machine/CoinWall.h"

#include "persistence/DataManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "ui/SoundManager.h"

namespace {

constexpr float kStartSoundSeconds = 1.0f;

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance) {
    const glm::vec3 offset = target - current;
    const float distance = glm::length(offset);
    // Returning the target itself prevents overshoot, as with 0.2 left and a step of 0.3, and
    // keeps a zero distance out of the division.
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + offset / distance * maxDistance;
}

}  // namespace

void CoinWall::StartWall() {
    // Reset before the active check, so a sinking wall turns around and rises from where it is.
    currentUpTime = 0.0f;
    if (gameObject().activeSelf()) return;
    transform().SetPosition(initialPos);
    gameObject().SetActive(true);
    StartCoroutine(PlayWallSound());
}

Routine CoinWall::PlayWallSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayWallSound();
    co_await Wait(kStartSoundSeconds);
    if (SoundManager* sound = SoundManager::Instance()) sound->StopWallSound();
}

// The walls share one source: a sinking wall keeps it humming without restarting it.
void CoinWall::PlaySinkingSound() {
    const DataManager* data = DataManager::Instance();
    const SoundManager* sound = SoundManager::Instance();
    if (!data || data->soundValue != 1 || !sound) return;
    AudioSource* motor = sound->audio_Wall.Get();
    if (motor && !motor->isPlaying()) motor->Play();
}

void CoinWall::Update() {
    const float step = moveSpeed * Time::deltaTime();
    currentUpTime += Time::deltaTime();
    // Rising counts toward the limit: 3 units at speed 1 leave about 7 of the 10 seconds at the
    // top.
    if (currentUpTime < maxUpTime) {
        transform().SetPosition(MoveTowards(transform().position(), finalPos, step));
        return;
    }
    transform().SetPosition(MoveTowards(transform().position(), initialPos, step));
    distanceToTarget = glm::distance(transform().position(), initialPos);
    PlaySinkingSound();
    if (distanceToTarget < kArrivedDistance) {
        if (SoundManager* sound = SoundManager::Instance()) sound->StopWallSound();
        gameObject().SetActive(false);
    }
}
