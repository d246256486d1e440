#pragma once

#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

/// A sound held in memory: mono samples in -1..1 at a sample rate. Clips are made once and shared, immutable,
/// between the sources that play them. A synthesized clip knows its length from the start and renders its
/// samples on first use, so a run that never plays it (a silent device) never pays for it.
class AudioClip {
public:
    using Render = std::function<std::vector<float>()>;

    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    /// `render` must return exactly `frameCount` samples; it runs once, on the first thread that asks.
    AudioClip(std::string name, int sampleRate, std::size_t frameCount, Render render);

    const std::string& name() const { return clipName; }
    int sampleRate() const { return rate; }
    /// Thread-safe; renders the samples if no one has yet.
    std::span<const float> samples() const;
    std::size_t frameCount() const { return frames; }
    double lengthSeconds() const;

private:
    std::string clipName;
    int rate;
    std::size_t frames;
    mutable Render render;
    mutable std::once_flag rendered;
    mutable std::vector<float> pcm;
};
