#pragma once

#include <span>
#include <string>
#include <vector>

/// A sound held in memory: mono samples in -1..1 at a sample rate. Clips are made once (synthesized at start)
/// and shared, immutable, between the sources that play them.
class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return clipName; }
    int sampleRate() const { return rate; }
    std::span<const float> samples() const { return pcm; }
    std::size_t frameCount() const { return pcm.size(); }
    double lengthSeconds() const;

private:
    std::string clipName;
    int rate;
    std::vector<float> pcm;
};
