/*
 * Ties a component to at most one voice of the shared audio device. Play always stops the old
 * voice first, then asks the device for a new one and keeps its id, which Stop, isPlaying and
 * SetVolume later use.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <random>

#include "platform/audio/Audio.h"

namespace {

// Its own generator: which clink a coin makes must not shift the game's seeded draws.
std::minstd_rand& VariantPicker() {
    static std::minstd_rand generator(0x1a7e5u);
    return generator;
}

}  // namespace

AudioSource::AudioSource(const AudioSource& other)
    : ComponentT<AudioSource>(other),
      clip(other.clip),
      variants(other.variants),
      loop(other.loop),
      sourceVolume(other.sourceVolume) {}

const std::shared_ptr<const AudioClip>& AudioSource::NextClip() const {
    if (variants.empty()) return clip;
    std::uniform_int_distribution<std::size_t> pick(0, variants.size() - 1);
    return variants[pick(VariantPicker())];
}

void AudioSource::Play() {
    Stop();
    if (!isActiveAndEnabled()) return;
    // The device may answer kNoVoice, for a null clip for instance; the source then simply counts
    // as not playing.
    voice = Audio::Device().Play(NextClip(), sourceVolume, loop);
}

void AudioSource::Stop() {
    if (voice == AudioDevice::kNoVoice) return;
    Audio::Device().Stop(voice);
    // Forgetting the id makes a second Stop do nothing, as when OnDisable and OnDestroy both run.
    voice = AudioDevice::kNoVoice;
}

bool AudioSource::isPlaying() const { return voice != AudioDevice::kNoVoice && Audio::Device().IsPlaying(voice); }

void AudioSource::SetVolume(float volume) {
    sourceVolume = std::clamp(volume, 0.0f, 1.0f);
    if (voice != AudioDevice::kNoVoice) Audio::Device().SetVolume(voice, sourceVolume);
}
