/*
 * Plays and stops audio sources through handles, passing over empty ones. Cues ask IsSoundOn at
 * each call, while the music and the stops go straight to their source, so a wall sound already
 * playing can still be stopped after the setting goes off. Awake registers the instance that
 * callers reach through Instance().
 */
#include "ui/SoundManager.h"

#include "persistence/DataManager.h"
#include "platform/audio/AudioSource.h"

namespace {

void Play(const Handle<AudioSource>& source) {
    if (AudioSource* audio = source.Get()) audio->Play();
}

void Stop(const Handle<AudioSource>& source) {
    if (AudioSource* audio = source.Get()) audio->Stop();
}

}  // namespace

void SoundManager::Awake() { RegisterInstance(this); }

bool SoundManager::IsSoundOn() {
    const DataManager* data = DataManager::Instance();
    return !data || data->soundValue != 0;
}

void SoundManager::PlayCue(const Handle<AudioSource>& source) {
    if (IsSoundOn()) Play(source);
}

// The index moves only when a sound starts: collects while sound is off leave the rotation where it was.
void SoundManager::PlayNextOf(const std::vector<Handle<AudioSource>>& pool, std::int32_t& index) {
    if (!IsSoundOn() || pool.empty()) return;
    // The index is a public field, so a value outside the pool is possible; it falls back to the
    // first source.
    if (index < 0 || static_cast<std::size_t>(index) >= pool.size()) index = 0;
    Play(pool[static_cast<std::size_t>(index)]);
    // With three sources the index goes 0, 1, 2 and back to 0, so it rests inside the pool between
    // calls.
    ++index;
    if (static_cast<std::size_t>(index) == pool.size()) index = 0;
}

void SoundManager::PlayButtonSound() { PlayCue(audio_Button); }
void SoundManager::PlayLevelUpSound() { PlayCue(audio_levelUp); }
void SoundManager::PlayCoinShowerSound() { PlayCue(audio_CoinShower); }
void SoundManager::PlayCoinShakeSound() { PlayCue(audio_CoinShake); }
void SoundManager::PlayWallSound() { PlayCue(audio_Wall); }
void SoundManager::StopWallSound() { Stop(audio_Wall); }
void SoundManager::PlayCoinCollectSound() { PlayNextOf(audio_CoinCollect, currentCollectIndex); }
void SoundManager::PlayVehicleCollectSound() { PlayNextOf(audio_VehicleCollect, currentVehicleCollectIndex); }
void SoundManager::PlayeBGMusic() { Play(audio_BGMusic); }
void SoundManager::StopBGMusic() { Stop(audio_BGMusic); }
