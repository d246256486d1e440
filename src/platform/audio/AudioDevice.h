#pragma once

#include <cstdint>
#include <memory>

class AudioClip;

/// Where sounds go: the SDL_mixer output, or the silent device when there is no output (headless runs, a
/// machine without sound). A device plays voices: one playing of one clip, named by an id that is never reused.
/// Main thread only.
class AudioDevice {
public:
    using VoiceId = std::uint64_t;
    static constexpr VoiceId kNoVoice = 0;

    /// Uninstalls itself from `Audio` when it is the installed device.
    virtual ~AudioDevice();

    /// The SDL_mixer device when `wantSound` and an output opens; otherwise the silent device (the reason is
    /// logged).
    static std::unique_ptr<AudioDevice> Open(bool wantSound);

    /// `volume` 0..1 is the voice's own, under the master volume. A looping voice plays until stopped.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) = 0;
    /// Ends the voice (with a fade of a few milliseconds, so that nothing clicks); it reads as stopped at once.
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    /// 0..1 over every voice.
    virtual void SetMasterVolume(float volume) = 0;
    virtual bool isSilent() const = 0;

protected:
    /// Unique across devices, so a voice of one device never reads as playing on another.
    static VoiceId NewVoiceId();
};
