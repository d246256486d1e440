#pragma once

#include <unordered_map>

#include "platform/audio/AudioDevice.h"

/// Plays nothing, but keeps time as if it did: a voice plays for its clip's length of the frame clock's real
/// time (`Time::realtimeSinceStartup`), so game logic that waits for a sound to end behaves as with speakers,
/// and a headless run stays reproducible.
class SilentAudioDevice final : public AudioDevice {
public:
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override {}
    void SetMasterVolume(float volume) override {}
    bool isSilent() const override { return true; }

private:
    struct Voice {
        double startedAt = 0.0;
        double lengthSeconds = 0.0;
        bool loop = false;
    };
    bool IsPlaying(const Voice& voice) const;

    std::unordered_map<VoiceId, Voice> voices;
};
