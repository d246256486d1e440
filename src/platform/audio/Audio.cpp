/*
 * Routes sound calls to the installed device, or to a silent one built on first need, and keeps
 * the master volume outside both.
 */
#include "platform/audio/Audio.h"

#include <algorithm>

#include "platform/audio/SilentAudioDevice.h"

namespace {

AudioDevice* installed = nullptr;
float master = 1.0f;

AudioDevice& StandIn() {
    static SilentAudioDevice device;
    return device;
}

}  // namespace

void Audio::Install(AudioDevice& device) {
    installed = &device;
    device.SetMasterVolume(master);
}

void Audio::Uninstall(const AudioDevice& device) {
    // Compares addresses, so a device destroyed after its replacement was installed leaves the new
    // one in place.
    if (installed == &device) installed = nullptr;
}

AudioDevice& Audio::Device() { return installed ? *installed : StandIn(); }

void Audio::SetMasterVolume(float volume) {
    master = std::clamp(volume, 0.0f, 1.0f);
    Device().SetMasterVolume(master);
}

float Audio::masterVolume() { return master; }
