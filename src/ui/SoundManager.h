#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class AudioSource;

/// The game scene's audio cues. A cue that needs the sound setting stays silent while it is off; the music and
/// the stop of the wall sound never ask it. The collect cues rotate over their pools, so coins paid in quick
/// succession do not cut each other off.
class SoundManager final : public ComponentT<SoundManager>, public SingleInstance<SoundManager> {
public:
    Handle<AudioSource> audio_BGMusic;  ///< loops; the data store starts it at game start
    Handle<AudioSource> audio_Button;
    Handle<AudioSource> audio_levelUp;
    Handle<AudioSource> audio_CoinShower;
    Handle<AudioSource> audio_CoinShake;
    Handle<AudioSource> audio_Wall;  ///< shared by every rising wall, which also starts and stops it itself
    std::vector<Handle<AudioSource>> audio_CoinCollect;
    std::vector<Handle<AudioSource>> audio_VehicleCollect;
    std::int32_t currentCollectIndex = 0;         ///< the next source of audio_CoinCollect
    std::int32_t currentVehicleCollectIndex = 0;  ///< the next source of audio_VehicleCollect

    void PlayButtonSound();
    void PlayLevelUpSound();
    void PlayCoinShowerSound();
    void PlayCoinShakeSound();
    void PlayWallSound();
    void StopWallSound();
    void PlayCoinCollectSound();
    void PlayVehicleCollectSound();
    void PlayeBGMusic();
    void StopBGMusic();

    /// The player's sound setting (DataManager::soundValue) is on; on when there is no data store.
    static bool IsSoundOn();

protected:
    void Awake() override;

private:
    void PlayCue(const Handle<AudioSource>& source);
    void PlayNextOf(const std::vector<Handle<AudioSource>>& pool, std::int32_t& index);
};
