#include "platform/audio/AudioClip.h"

#include <utility>

#include "platform/core/Assert.h"

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : clipName(std::move(name)), rate(sampleRate), pcm(std::move(samples)) {
    LB_ASSERT(sampleRate > 0);
}

double AudioClip::lengthSeconds() const { return static_cast<double>(pcm.size()) / rate; }
