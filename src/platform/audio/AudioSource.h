#pragma once

#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Component.h"

class AudioClip;

/// Plays a clip on the installed audio device. `Play` restarts the clip when it is already playing; a source
/// plays one voice at a time. A source that is switched off (or whose object is) does not play, and switching
/// it off or removing it stops it. A copy made by `Instantiate` starts silent.
class AudioSource final : public ComponentT<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    AudioSource& operator=(const AudioSource&) = delete;

    std::shared_ptr<const AudioClip> clip;
    /// When not empty, each `Play` picks one of these at random instead of `clip` (so that many coins landing
    /// together do not sound like one sound repeated). The game's `Random` is not drawn from.
    std::vector<std::shared_ptr<const AudioClip>> variants;
    /// Takes effect at the next `Play`.
    bool loop = false;

    void Play();
    void Stop();
    bool isPlaying() const;

    float volume() const { return sourceVolume; }
    /// 0..1, applied at once to what is playing.
    void SetVolume(float volume);

protected:
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    const std::shared_ptr<const AudioClip>& NextClip() const;

    float sourceVolume = 1.0f;
    AudioDevice::VoiceId voice = AudioDevice::kNoVoice;
};
