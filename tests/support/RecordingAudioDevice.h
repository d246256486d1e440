#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"

/// Keeps the name of every clip started and stopped, in order; a voice plays until it is stopped.
class RecordingAudioDevice final : public AudioDevice {
public:
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
        const VoiceId voice = NewVoiceId();
        const std::string name = clip ? clip->name() : "";
        playing[voice] = name;
        started.push_back(name);
        return voice;
    }
    void Stop(VoiceId voice) override {
        const auto found = playing.find(voice);
        if (found == playing.end()) return;
        stopped.push_back(found->second);
        playing.erase(found);
    }
    bool IsPlaying(VoiceId voice) const override { return playing.count(voice) != 0; }
    void SetVolume(VoiceId voice, float volume) override {}
    void SetMasterVolume(float volume) override {}
    bool isSilent() const override { return true; }

    std::vector<std::string> started;  ///< clip names, one per start (a restart adds one)
    std::vector<std::string> stopped;  ///< clip names of the voices stopped

private:
    std::unordered_map<VoiceId, std::string> playing;
};
