/*
 * Adds tones and filtered noise, sample by sample, into a caller's buffer of mono floats. AddTone
 * and AddNoise each turn start and length into sample counts, compute one value per sample, shape
 * it with Edges and pass it to Mix, which adds to what is already there, so sounds can be layered.
 * Normalize rescales the whole buffer and therefore belongs after the last layer. Calls share
 * nothing but the sine table, which is built on first use.
 */
#include "platform/audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Synth {
namespace {

constexpr double kPi = std::numbers::pi;
// 19845 Hz at the 44100 Hz rate. AddTone drops partials that reach it, and SetCutoff clamps to it,
// which keeps the argument of tan at 0.45π or less, short of the pole at π/2.
constexpr double kHighestFrequency = 0.45 * kSampleRate;

// Sine by table with linear interpolation: the error stays near -130 dB, far below hearing, at a fraction of
// the cost of std::sin, which dominated the synthesis time.
class SineTable {
public:
    static constexpr int kSize = 4096;

    SineTable() {
        // The extra entry at kSize holds the value for 2π, so that interpolating from the last
        // index can still read index + 1.
        for (int i = 0; i <= kSize; ++i) values[i] = std::sin(2.0 * kPi * i / kSize);
    }
    /// `phase` in [0, 2π).
    double operator()(double phase) const {
        const double position = phase * (kSize / (2.0 * kPi));
        // Covers a phase just under 2π whose position rounds up to kSize: the fraction becomes 1
        // and the last entry is returned.
        const int index = std::min(static_cast<int>(position), kSize - 1);
        const double fraction = position - index;
        return values[index] + (values[index + 1] - values[index]) * fraction;
    }

private:
    std::array<double, kSize + 1> values{};
};

const SineTable& Sine() {
    // C++ initializes a local static under a lock, so a background worker and another thread may
    // both make the first call.
    static const SineTable table;
    return table;
}

// An attack of 0 returns 1 at once and never reaches the division; halfway through an attack the
// gain is 0.5.
double Rise(double t, double seconds) { return t >= seconds ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / seconds); }

// The envelope's gain at `t` seconds into a sound of `length`, apart from the decay.
double Edges(const Envelope& envelope, double t, double length) {
    const double releaseStart = length - envelope.release;
    // With a length of 0.1 and a release of 0.02 the fall starts at 0.08 and passes 0.5 at 0.09. A
    // release of 0 never divides, because t stays below the length.
    const double fall = t <= releaseStart ? 1.0 : 0.5 + 0.5 * std::cos(kPi * (t - releaseStart) / envelope.release);
    return Rise(t, envelope.attack) * fall;
}

void Mix(std::vector<float>& buffer, long index, double value, bool wrap) {
    const long size = static_cast<long>(buffer.size());
    if (wrap) {
        // A negative index leaves a negative remainder, hence the correction after it: in a buffer
        // of 100, index 205 lands on 5 and -3 on 97. The buffer must not be empty here.
        index %= size;
        if (index < 0) index += size;
    } else if (index < 0 || index >= size) {
        return;
    }
    buffer[static_cast<std::size_t>(index)] += static_cast<float>(value);
}

// A state-variable filter in the trapezoidal form, stable at every cutoff (the hi-hat sits near Nyquist).
class Filter {
public:
    // Damping is 1/Q, so the resonance must not be 0. The coefficients are 0 until SetCutoff runs,
    // which has to happen before the first Process.
    Filter(FilterKind kind, double resonance) : kind(kind), damping(1.0 / resonance) {}

    void SetCutoff(double cutoff) {
        const double g = std::tan(kPi * std::min(cutoff, kHighestFrequency) / kSampleRate);
        a1 = 1.0 / (1.0 + g * (g + damping));
        a2 = g * a1;
        a3 = g * a2;
    }

    double Process(double input) {
        // v1 is the band-pass output and v2 the low-pass one. Both are computed from the old
        // states, so neither state may be updated before both are known.
        const double v3 = input - state2;
        const double v1 = a1 * state1 + a2 * v3;
        const double v2 = state2 + a2 * state1 + a3 * v3;
        state1 = 2.0 * v1 - state1;
        state2 = 2.0 * v2 - state2;
        switch (kind) {
            case FilterKind::LowPass:
                return v2;
            case FilterKind::BandPass:
                return v1;
            case FilterKind::HighPass:
                return input - damping * v1 - v2;
        }
        return v2;
    }

private:
    FilterKind kind;
    double damping;
    double a1 = 0.0;
    double a2 = 0.0;
    double a3 = 0.0;
    double state1 = 0.0;
    double state2 = 0.0;
};

}  // namespace

std::size_t FrameCount(double seconds) { return static_cast<std::size_t>(std::lround(seconds * kSampleRate)); }

std::vector<float> Silence(double seconds) { return std::vector<float>(FrameCount(seconds), 0.0f); }

// Twelve semitones double the frequency: note 81 gives 880 Hz and note 57 gives 220 Hz.
double NoteFrequency(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

void AddTone(std::vector<float>& buffer, const Tone& tone, bool wrap) {
    struct Component {
        double step;  // phase advance per sample at the tone's base frequency
        double gain;
        double decayFactor;  // per sample
        double phase;
    };
    std::vector<Component> components;
    for (const Partial& partial : tone.partials) {
        // Judged at the highest pitch of the glide: with a glide of 2, a partial at 10000 Hz would
        // end at 20000 Hz and is left out.
        if (tone.frequency * partial.ratio * std::max(1.0, tone.glide) >= kHighestFrequency) continue;
        // Multiplying the gain by this once per sample yields the exponential without calling
        // std::exp in the loop. With a decay of 0.5 s and a decayScale of 2, the gain falls to 1/e
        // after 0.25 s.
        const double decayFactor =
            tone.envelope.decay > 0.0 ? std::exp(-partial.decayScale / (tone.envelope.decay * kSampleRate)) : 1.0;
        // The nested fmod brings a negative phase into the table's range: -π/2 becomes 3π/2.
        components.push_back({2.0 * kPi * tone.frequency * partial.ratio / kSampleRate, partial.gain, decayFactor,
                              std::fmod(std::fmod(partial.phase, 2.0 * kPi) + 2.0 * kPi, 2.0 * kPi)});
    }
    const SineTable& sine = Sine();
    const long first = std::lround(tone.start * kSampleRate);
    const long count = std::lround(tone.length * kSampleRate);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double vibrato = tone.vibratoDepth > 0.0
                                   ? 1.0 + tone.vibratoDepth * sine(std::fmod(tone.vibratoRate * t, 1.0) * 2.0 * kPi)
                                   : 1.0;
        // The power makes equal times cover equal musical intervals: a glide of 0.5 stands at
        // about 0.707 halfway through.
        const double glide =
            tone.glide != 1.0 ? std::pow(tone.glide, static_cast<double>(i) / static_cast<double>(count)) : 1.0;
        const double bend = vibrato * glide;
        double value = 0.0;
        for (Component& component : components) {
            value += component.gain * sine(component.phase);
            component.phase += component.step * bend;
            if (component.phase >= 2.0 * kPi) component.phase -= 2.0 * kPi;
            component.gain *= component.decayFactor;
        }
        Mix(buffer, first + i, tone.amplitude * Edges(tone.envelope, t, tone.length) * value, wrap);
    }
}

void AddNoise(std::vector<float>& buffer, const Noise& noise, bool wrap) {
    const long first = std::lround(noise.start * kSampleRate);
    const long count = std::lround(noise.length * kSampleRate);
    const double endCutoff = noise.endCutoff > 0.0 ? noise.endCutoff : noise.cutoff;
    Filter filter(noise.filter, noise.resonance);
    // Xorshift never leaves a state of 0, so a seed of 0 is replaced.
    std::uint32_t state = noise.seed != 0 ? noise.seed : 1;
    for (long i = 0; i < count; ++i) {
        // xorshift32: cheap, and the same noise every run.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The state runs from 1 to 2^32 - 1, which this maps to values between -1 and 1.
        const double white = static_cast<double>(state) / 2147483648.0 - 1.0;
        const double t = static_cast<double>(i) / kSampleRate;
        const double progress = static_cast<double>(i) / static_cast<double>(count);
        // Without a sweep the coefficients are set just once. A sweep moves geometrically: from
        // 500 to 2000 Hz it passes 1000 Hz halfway.
        if (i == 0 || endCutoff != noise.cutoff)
            filter.SetCutoff(noise.cutoff * std::pow(endCutoff / noise.cutoff, progress));
        const double decay = noise.envelope.decay > 0.0 ? std::exp(-t / noise.envelope.decay) : 1.0;
        const double gain = noise.amplitude * Edges(noise.envelope, t, noise.length) * decay;
        Mix(buffer, first + i, gain * filter.Process(white), wrap);
    }
}

void Normalize(std::vector<float>& buffer, float peak) {
    float largest = 0.0f;
    for (const float sample : buffer) largest = std::max(largest, std::abs(sample));
    // A silent or empty buffer would otherwise divide by zero.
    if (largest <= 0.0f) return;
    const float scale = peak / largest;
    for (float& sample : buffer) sample *= scale;
}

}  // namespace Synth
