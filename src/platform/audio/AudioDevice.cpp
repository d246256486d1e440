/*
 * Chooses the output device, falling back to silence when the mixer fails to open, and handles
 * what all devices share: uninstalling and voice ids.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/Audio.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Log.h"

std::unique_ptr<AudioDevice> AudioDevice::Open(bool wantSound) {
    if (!wantSound) return std::make_unique<SilentAudioDevice>();
    Result<std::unique_ptr<MixerAudioDevice>> mixer = MixerAudioDevice::Open();
    if (mixer) return std::move(mixer).value();
    Log::Warn("{}; the game runs without sound", mixer.error().message);
    return std::make_unique<SilentAudioDevice>();
}

AudioDevice::~AudioDevice() { Audio::Uninstall(*this); }

AudioDevice::VoiceId AudioDevice::NewVoiceId() {
    static VoiceId next = kNoVoice;
    // Increments first, so ids start at 1 and 0 stays reserved for no voice.
    return ++next;
}
