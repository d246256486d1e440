#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class AudioSource;

/// The game scene's audio cues. Each cue that needs the sound setting stays silent while it is off.
class SoundManager final : public ComponentT<SoundManager>, public SingleInstance<SoundManager> {
public:
    Handle<AudioSource> audio_BGMusic;  ///< the looping background music; the data store starts it at game start

    void PlayCoinShowerSound();
    void PlayCoinShakeSound();
    void PlayWallSound();
    void StopWallSound();
    void PlayCoinCollectSound();
    void PlayVehicleCollectSound();
    void PlayLevelUpSound();

protected:
    void Awake() override;
};
