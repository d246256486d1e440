#pragma once

#include <cstdint>
#include <span>
#include <vector>

/// Building blocks for synthesized sounds: enveloped tones made of partials, filtered noise, mixing into a
/// buffer of mono samples. Every envelope rises and falls along a raised cosine, so nothing starts or ends
/// with a step (a click). Writing with `wrap` folds what runs past the end back to the start, which makes a
/// buffer loop without a seam.
namespace Synth {

inline constexpr int kSampleRate = 44100;

/// Raised-cosine attack, optional exponential decay (time constant; 0 holds), raised-cosine release at the end.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double release = 0.02;
};

/// One sine component of a tone: frequency ratio to the fundamental, gain, how much faster than the tone's
/// own decay it dies away (higher partials of struck metal fade first), and its starting phase in radians
/// (spread phases keep a steady hum from lining up into one sharp peak).
struct Partial {
    double ratio = 1.0;
    double gain = 1.0;
    double decayScale = 1.0;
    double phase = 0.0;
};

struct Tone {
    double frequency = 440.0;
    double amplitude = 1.0;
    double start = 0.0;   ///< seconds into the buffer
    double length = 0.1;  ///< seconds, release included
    Envelope envelope;
    std::span<const Partial> partials;
    double vibratoRate = 0.0;   ///< Hz
    double vibratoDepth = 0.0;  ///< fraction of the frequency
    double glide = 1.0;         ///< frequency ratio reached at the end (a pitch drop below 1)
};

enum class FilterKind { LowPass, BandPass, HighPass };

/// White noise through a resonant filter whose cutoff moves from `cutoff` to `endCutoff` over the length.
struct Noise {
    double amplitude = 1.0;
    double start = 0.0;
    double length = 0.1;
    Envelope envelope;
    FilterKind filter = FilterKind::BandPass;
    double cutoff = 1000.0;
    double endCutoff = 0.0;  ///< 0: no sweep
    double resonance = 0.7;  ///< the filter's Q
    std::uint32_t seed = 1;
};

/// Samples in `seconds` at kSampleRate.
std::size_t FrameCount(double seconds);
std::vector<float> Silence(double seconds);
/// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteFrequency(double midiNote);

/// Partials above 0.45 of the sample rate are left out, so nothing folds back as aliasing.
void AddTone(std::vector<float>& buffer, const Tone& tone, bool wrap = false);
void AddNoise(std::vector<float>& buffer, const Noise& noise, bool wrap = false);
/// Scales the buffer so that its largest magnitude is `peak` (a silent buffer stays silent).
void Normalize(std::vector<float>& buffer, float peak);

}  // namespace Synth
