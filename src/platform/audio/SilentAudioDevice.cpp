#include "platform/audio/SilentAudioDevice.h"

#include <iterator>

#include "platform/audio/AudioClip.h"
#include "platform/core/Time.h"

AudioDevice::VoiceId SilentAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) {
    if (!clip) return kNoVoice;
    // Ended voices are forgotten here, so the table stays as small as what is playing.
    std::erase_if(voices, [this](const auto& entry) { return !IsPlaying(entry.second); });
    const VoiceId voice = NewVoiceId();
    voices[voice] = Voice{Time::realtimeSinceStartup(), clip->lengthSeconds(), loop};
    return voice;
}

void SilentAudioDevice::Stop(VoiceId voice) { voices.erase(voice); }

bool SilentAudioDevice::IsPlaying(VoiceId voice) const {
    const auto found = voices.find(voice);
    return found != voices.end() && IsPlaying(found->second);
}

bool SilentAudioDevice::IsPlaying(const Voice& voice) const {
    if (voice.loop) return true;
    const double elapsed = Time::realtimeSinceStartup() - voice.startedAt;
    // A new engine restarts the clock; what was playing before it has ended.
    return elapsed >= 0.0 && elapsed < voice.lengthSeconds;
}
