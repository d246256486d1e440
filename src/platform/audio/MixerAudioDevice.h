#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Result.h"

struct Mix_Chunk;

/// Sound through SDL_mixer: 44.1 kHz stereo, a fixed set of channels, one voice per channel. Each clip is
/// converted to the output's format the first time it plays and kept. When every channel is busy the oldest
/// one-shot voice gives way; looping voices (music, motors) are never taken.
class MixerAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    /// Fails when SDL has no audio output (no sound card, no server).
    static Result<std::unique_ptr<MixerAudioDevice>> Open();
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;
    ~MixerAudioDevice() override;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetMasterVolume(float volume) override;
    bool isSilent() const override { return false; }

private:
    struct Converted {
        std::shared_ptr<const AudioClip> clip;  // keeps the key alive
        std::vector<std::uint8_t> pcm;
        Mix_Chunk* chunk = nullptr;
    };

    MixerAudioDevice(int frequency, std::uint16_t format, int channels);
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int FreeChannel() const;
    // The channel the voice plays on, or -1 when it has ended or was stopped.
    int ChannelOf(VoiceId voice) const;

    int frequency;
    std::uint16_t format;
    int outputChannels;
    std::unordered_map<const AudioClip*, Converted> converted;
    std::vector<VoiceId> voiceOnChannel;
    std::vector<bool> loopOnChannel;
};
