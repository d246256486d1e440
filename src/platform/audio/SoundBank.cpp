/*
 * Builds the game's sounds from code instead of loading them. Synthesize wraps one recipe per
 * sound in an AudioClip through SynthesizedClip, which stores the recipe and runs it only when
 * samples are first needed. A recipe starts from a silent buffer, adds tones and noise bursts to
 * it with Synth, and returns it to be normalised. Shared keeps one bank for the whole process, and
 * RenderInBackground walks its clips on a low-priority thread so that later plays find them ready.
 * Fixed seeds drive the noise.
 */
#include "platform/audio/SoundBank.h"

#include <pthread.h>
#include <sched.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include <fmt/format.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Synth.h"

namespace {

using Synth::Envelope;
using Synth::FilterKind;
using Synth::Noise;
using Synth::NoteFrequency;
using Synth::Partial;
using Synth::Tone;

// Modes of a small struck metal disc: inharmonic, the upper ones short-lived.
constexpr Partial kCoinPartials[] = {{1.0, 1.0, 1.0}, {2.32, 0.55, 1.7}, {4.25, 0.32, 2.6}, {6.63, 0.18, 3.5}};
// The lower three are whole multiples of the base, which gives a clear pitch; 4.2 and 5.43 are
// not, which adds the metallic edge.
constexpr Partial kBellPartials[] = {
    {1.0, 1.0, 1.0}, {2.0, 0.45, 1.3}, {3.0, 0.25, 1.8}, {4.2, 0.18, 2.4}, {5.43, 0.1, 3.0}};
constexpr Partial kBrassPartials[] = {{1, 1.0, 1},  {2, 0.7, 1},  {3, 0.5, 1},  {4, 0.35, 1},
                                      {5, 0.25, 1}, {6, 0.17, 1}, {7, 0.11, 1}, {8, 0.07, 1}};
// The levels start out close to 1/n (1, 0.5, 0.33, 0.25, 0.2), the spectrum of a sawtooth wave,
// hence the buzz.
constexpr Partial kHornPartials[] = {{1, 1.0, 1},  {2, 0.5, 1},  {3, 0.33, 1}, {4, 0.25, 1}, {5, 0.2, 1},
                                     {6, 0.16, 1}, {7, 0.13, 1}, {8, 0.1, 1},  {9, 0.08, 1}, {10, 0.06, 1}};
constexpr Partial kSine[] = {{1.0, 1.0, 1.0}};
// A marimba bar is usually tuned so that its second mode lies near four times the first, two
// octaves up; 3.93 is just short of that.
constexpr Partial kMarimbaPartials[] = {{1.0, 1.0, 1.0}, {3.93, 0.25, 3.0}, {9.2, 0.06, 5.0}};
// The third harmonic (0.3) is stronger than the second (0.18), and the fourth and sixth are left
// out, which makes the tone a little hollow.
constexpr Partial kLeadPartials[] = {{1, 1.0, 1}, {2, 0.18, 1}, {3, 0.3, 1}, {5, 0.12, 1}, {7, 0.05, 1}};
constexpr Partial kBassPartials[] = {{1, 1.0, 1.0}, {2, 0.45, 1.5}, {3, 0.2, 2.0}, {4, 0.1, 2.5}};
// The ratios 1, 1.5 and 1.98 lie close to 2:3:4, the nearly harmonic modes that let a kettledrum
// sound a definite pitch.
constexpr Partial kTimpaniPartials[] = {{1.0, 1.0, 1.0}, {1.5, 0.5, 1.4}, {1.98, 0.3, 1.8}};
constexpr Partial kClickPartials[] = {{1.0, 1.0, 1.0}, {2.7, 0.3, 2.0}};
// Whole-number frequencies of a 1-second loop, so every component ends where it began.
constexpr Partial kMotorRotor[] = {{1.0, 1.0, 1.0, 2.2}};
constexpr Partial kMotorWhine[] = {{1.0, 1.0, 1.0, 0.9}};
// At the motor's 100 Hz these multiples give 100 to 800 Hz and 1200 Hz, all whole numbers. A
// fractional multiple such as 2.005 would leave half a cycle over after one second and break the
// loop.
constexpr Partial kMotorPartials[] = {{1, 1.0, 1, 0.0},  {2, 0.6, 1, 1.9},  {3, 0.45, 1, 4.1}, {4, 0.3, 1, 2.7},
                                      {5, 0.22, 1, 5.3}, {6, 0.15, 1, 0.8}, {8, 0.08, 1, 3.6}, {12, 0.04, 1, 1.2}};

// Rendered on first use, normalised to `peak`; `seconds` must be the length `render` fills.
std::shared_ptr<const AudioClip> SynthesizedClip(std::string name, double seconds, float peak,
                                                 std::function<std::vector<float>()> render) {
    // The frame count is passed in ahead of the samples, so the clip can tell its length before
    // anything is rendered.
    return std::make_shared<const AudioClip>(std::move(name), Synth::kSampleRate, Synth::FrameCount(seconds),
                                             [render = std::move(render), peak] {
                                                 std::vector<float> samples = render();
                                                 // Because of this step the amplitudes inside a
                                                 // recipe are only relative to each other. A layer
                                                 // that raises the summed peak makes the other layers
                                                 // quieter, not the clip louder; overall loudness is
                                                 // set by `peak`.
                                                 Synth::Normalize(samples, peak);
                                                 return samples;
                                             });
}

// A small deterministic generator for the scattered details (shower clinks), so every start sounds the same.
class Scatter {
public:
    explicit Scatter(std::uint32_t seed) : state(seed) {}
    double Next(double low, double high) {
        // A linear congruential step; the unsigned product wraps modulo 2^32 by definition, so the
        // sequence is the same on every platform.
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat with short periods in such a generator.
        // The remaining 24 bits divided by 2^24 lie in 0 up to but not including 1, so `high`
        // itself is not meant to be reached. Seed 42 steps to 1083814273, which gives 4233649 /
        // 16777216, about 0.2523.
        return low + (high - low) * static_cast<double>(state >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t state;
};

// Every coin sound goes through here, so changing this envelope or the partials alters the clinks
// and the shower together. Callers vary only pitch, level, position and length.
void AddCoinStrike(std::vector<float>& buffer, double frequency, double amplitude, double at, double length) {
    Synth::AddTone(buffer, Tone{.frequency = frequency,
                                .amplitude = amplitude,
                                .start = at,
                                .length = length,
                                .envelope = {.attack = 0.0015, .decay = 0.07, .release = 0.02},
                                .partials = kCoinPartials});
}

std::shared_ptr<const AudioClip> CoinClink(int variant, double frequency) {
    constexpr double kLength = 0.32;
    // The recipe runs long after this function has returned, so the pitch and variant are captured
    // by value; references would dangle.
    return SynthesizedClip(fmt::format("coin clink {}", variant + 1), kLength, 0.7f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // The hit, then two small bounces a touch off pitch, as a coin settles.
        AddCoinStrike(buffer, frequency, 1.0, 0.0, kLength);
        // Each bounce is shortened by its own delay, so all three strikes end with the clip: 0.05
        // + 0.27 = 0.32 s. At 2637 Hz the bounces sound at about 2669 and 2624 Hz.
        AddCoinStrike(buffer, frequency * 1.012, 0.42, 0.05, kLength - 0.05);
        AddCoinStrike(buffer, frequency * 0.995, 0.16, 0.085, kLength - 0.085);
        // A 12 ms burst around 7000 Hz stands for the contact itself. The seed depends on the
        // variant (17 to 20 for the four clinks), so their ticks differ too while each stays the
        // same on every run.
        Synth::AddNoise(buffer, Noise{.amplitude = 0.25,
                                      .length = 0.012,
                                      .envelope = {.attack = 0.0008, .decay = 0.004, .release = 0.004},
                                      .filter = FilterKind::BandPass,
                                      .cutoff = 7000.0,
                                      .resonance = 1.2,
                                      .seed = static_cast<std::uint32_t>(17 + variant)});
        return buffer;
    });
}

// The `decay` makes the bell fade, while `length` only bounds it. Callers pass whatever is left of
// the clip after `at`, so notes ring over one another instead of being cut when the next one
// starts.
void AddBell(std::vector<float>& buffer, double midiNote, double amplitude, double at, double length, double decay) {
    Synth::AddTone(buffer, Tone{.frequency = NoteFrequency(midiNote),
                                .amplitude = amplitude,
                                .start = at,
                                .length = length,
                                .envelope = {.attack = 0.002, .decay = decay, .release = 0.05},
                                .partials = kBellPartials,
                                .vibratoRate = 7.0,
                                .vibratoDepth = 0.0015});
}

std::shared_ptr<const AudioClip> CoinCollect() {
    constexpr double kLength = 0.9;
    return SynthesizedClip("coin collect", kLength, 0.8f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // "Ka": the drawer's rattle and thump; "ching": two bells a fourth apart.
        Synth::AddNoise(buffer, Noise{.amplitude = 0.6,
                                      .length = 0.035,
                                      .envelope = {.attack = 0.001, .decay = 0.012, .release = 0.01},
                                      .cutoff = 2500.0,
                                      .endCutoff = 1800.0,
                                      .resonance = 1.5,
                                      .seed = 5});
        Synth::AddTone(buffer, Tone{.frequency = 190.0,
                                    .amplitude = 0.5,
                                    .length = 0.06,
                                    .envelope = {.attack = 0.002, .decay = 0.02, .release = 0.02},
                                    .partials = kSine,
                                    .glide = 0.6});
        // The bells enter at 0.03 s and 0.1 s, the first while the 0.035 s rattle and 0.06 s thump
        // are still sounding, so both halves fuse into one sound. Notes 95 and 100 are the five
        // semitones of the fourth.
        AddBell(buffer, 95, 0.8, 0.03, kLength - 0.03, 0.28);
        AddBell(buffer, 100, 0.7, 0.1, kLength - 0.1, 0.28);
        return buffer;
    });
}

std::shared_ptr<const AudioClip> VehicleCollect() {
    constexpr double kLength = 1.0;
    return SynthesizedClip("vehicle collect", kLength, 0.75f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // Beep-beep on a toy horn (a major third), then a rising jingle.
        for (const auto& [at, length] : {std::pair{0.0, 0.13}, std::pair{0.17, 0.22}}) {
            // 69 and 73 are four semitones apart. The honks fill 0 to 0.13 s and 0.17 to 0.39 s;
            // the 40 ms gap between them is what makes two beeps out of one chord.
            for (const double note : {69.0, 73.0}) {
                Synth::AddTone(buffer, Tone{.frequency = NoteFrequency(note),
                                            .amplitude = 0.5,
                                            .start = at,
                                            .length = length,
                                            .envelope = {.attack = 0.012, .decay = 0.0, .release = 0.03},
                                            .partials = kHornPartials});
            }
        }
        // Start time and note. The notes 91, 95, 98 and 103 spell a G major chord upwards, 80 ms
        // apart, and the first comes at 0.42 s, just after the horn has ended at 0.39 s.
        const std::array<std::pair<double, double>, 4> jingle = {{{0.42, 91}, {0.50, 95}, {0.58, 98}, {0.66, 103}}};
        for (const auto& [at, note] : jingle) AddBell(buffer, note, 0.35, at, kLength - at, 0.18);
        return buffer;
    });
}

std::shared_ptr<const AudioClip> LevelUp() {
    constexpr double kLength = 2.2;
    // The chord, timpani and cymbal all start from this value, but the call's times are written
    // out separately. Its last note ends at 0.93 + 0.12 = 1.05 s, so moving the chord earlier
    // would make them overlap.
    constexpr double kChordAt = 1.06;
    return SynthesizedClip("level up", kLength, 0.85f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // A rising brass call, a little answer, then a held major chord over a timpani stroke and a cymbal.
        const std::array<std::array<double, 3>, 6> call = {{{0.00, 0.15, 67},
                                                            {0.15, 0.15, 72},
                                                            {0.30, 0.15, 76},
                                                            {0.45, 0.32, 79},
                                                            {0.80, 0.12, 76},
                                                            {0.93, 0.12, 79}}};
        // Each row is start, length and MIDI note, in that order. The fourth note is held about
        // twice as long as those before it and ends at 0.77 s; the short silence until 0.80 s sets
        // off the answer.
        for (const auto& [at, length, note] : call) {
            Synth::AddTone(buffer, Tone{.frequency = NoteFrequency(note),
                                        .amplitude = 0.5,
                                        .start = at,
                                        .length = length,
                                        .envelope = {.attack = 0.015, .decay = 0.6, .release = 0.05},
                                        .partials = kBrassPartials});
        }
        // C, E, G and the C above. Four voices sound at once, so each is softer than a note of the
        // call (0.35 against 0.5).
        for (const double note : {72.0, 76.0, 79.0, 84.0}) {
            Synth::AddTone(buffer, Tone{.frequency = NoteFrequency(note),
                                        .amplitude = 0.35,
                                        .start = kChordAt,
                                        .length = kLength - kChordAt,
                                        .envelope = {.attack = 0.02, .decay = 0.9, .release = 0.35},
                                        .partials = kBrassPartials,
                                        .vibratoRate = 5.5,
                                        .vibratoDepth = 0.004});
        }
        // Note 48 is the chord's root two octaves down, so the drum supports the harmony. It is
        // given 1.0 s of the 1.14 s that remain and so ends before the chord does.
        Synth::AddTone(buffer, Tone{.frequency = NoteFrequency(48),
                                    .amplitude = 0.6,
                                    .start = kChordAt,
                                    .length = 1.0,
                                    .envelope = {.attack = 0.003, .decay = 0.4, .release = 0.2},
                                    .partials = kTimpaniPartials,
                                    .glide = 0.97});
        Synth::AddNoise(buffer, Noise{.amplitude = 0.25,
                                      .start = kChordAt,
                                      .length = kLength - kChordAt,
                                      .envelope = {.attack = 0.003, .decay = 0.35, .release = 0.3},
                                      .filter = FilterKind::HighPass,
                                      .cutoff = 6000.0,
                                      .seed = 11});
        return buffer;
    });
}

std::shared_ptr<const AudioClip> CoinShower() {
    constexpr double kLength = 1.5;
    return SynthesizedClip("coin shower", kLength, 0.8f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // The filter opens from 500 to 4500 Hz over the clip while the level swells, so the rush
        // brightens as it arrives rather than merely getting louder.
        Synth::AddNoise(buffer, Noise{.amplitude = 0.9,
                                      .length = kLength,
                                      .envelope = {.attack = 0.45, .decay = 0.0, .release = 0.7},
                                      .cutoff = 500.0,
                                      .endCutoff = 4500.0,
                                      .resonance = 1.4,
                                      .seed = 3});
        Scatter scatter(42);
        // The latest possible strike starts just before 1.2 s and lasts 0.22 s, so it ends by 1.42
        // s, inside the 1.5 s clip. Widening the time range or the strike length has to respect
        // that limit.
        for (int i = 0; i < 16; ++i) {
            // With seed 42 the first draw is about 0.2523, which puts the first coin at 0.12 +
            // 1.08 * 0.2523, about 0.39 s.
            const double at = scatter.Next(0.12, 1.2);
            AddCoinStrike(buffer, scatter.Next(2600.0, 4200.0), scatter.Next(0.12, 0.3), at, 0.22);
        }
        return buffer;
    });
}

std::shared_ptr<const AudioClip> ShakeRumble() {
    constexpr double kLength = 0.9;
    // All layers share this envelope, so rumble, tones and rattle rise and die away as one event;
    // a change here moves them all.
    constexpr Envelope kSwell = {.attack = 0.05, .decay = 0.0, .release = 0.35};
    return SynthesizedClip("shake rumble", kLength, 0.9f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        Synth::AddNoise(buffer, Noise{.amplitude = 1.0,
                                      .length = kLength,
                                      .envelope = kSwell,
                                      .filter = FilterKind::LowPass,
                                      .cutoff = 180.0,
                                      .resonance = 0.9,
                                      .seed = 7});
        // Both tones lie below the noise's 180 Hz cutoff and give the rumble a steady floor. They
        // are 15 Hz apart, so together they also flutter at that rate.
        for (const auto& [frequency, amplitude] : {std::pair{46.0, 0.45}, std::pair{61.0, 0.3}}) {
            Synth::AddTone(buffer, Tone{.frequency = frequency,
                                        .amplitude = amplitude,
                                        .length = kLength,
                                        .envelope = kSwell,
                                        .partials = kSine,
                                        .vibratoRate = 9.0,
                                        .vibratoDepth = 0.04});
        }
        // The coins rattling on the floor.
        Synth::AddNoise(buffer, Noise{.amplitude = 0.12,
                                      .length = kLength,
                                      .envelope = kSwell,
                                      .cutoff = 900.0,
                                      .resonance = 2.0,
                                      .seed = 9});
        return buffer;
    });
}

std::shared_ptr<const AudioClip> WallMotor() {
    constexpr double kLength = 1.0;
    // An attack or release would dip the level at every repeat and be heard as a pulse once a
    // second.
    constexpr Envelope kContinuous = {.attack = 0.0, .decay = 0.0, .release = 0.0};
    return SynthesizedClip("wall motor", kLength, 0.7f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // For a clean repeat, each frequency times the clip's length has to be a whole number of
        // cycles. At 1.0 s the rotors make 100 and 103; at 1.5 s the second would make 154.5 and
        // jump at the seam.
        Synth::AddTone(buffer,
                       Tone{.frequency = 100.0,
                            .amplitude = 0.6,
                            .length = kLength,
                            .envelope = kContinuous,
                            .partials = kMotorPartials},
                       true);
        // A second rotor 3 Hz off beats against the first: the hum's slow throb.
        Synth::AddTone(buffer,
                       Tone{.frequency = 103.0,
                            .amplitude = 0.2,
                            .length = kLength,
                            .envelope = kContinuous,
                            .partials = kMotorRotor},
                       true);
        // The vibrato must close as well: at 4 Hz it completes four full swings in the one-second
        // loop, so pitch and phase are not caught halfway through a swing.
        Synth::AddTone(buffer,
                       Tone{.frequency = 700.0,
                            .amplitude = 0.07,
                            .length = kLength,
                            .envelope = kContinuous,
                            .partials = kMotorWhine,
                            .vibratoRate = 4.0,
                            .vibratoDepth = 0.003},
                       true);
        return buffer;
    });
}

std::shared_ptr<const AudioClip> ButtonClick() {
    constexpr double kLength = 0.07;
    return SynthesizedClip("button click", kLength, 0.55f, [=] {
        std::vector<float> buffer = Synth::Silence(kLength);
        // The high tick decays in 10 ms and the 520 Hz body below in 18 ms, so the body is left
        // sounding briefly after the tick, which gives the click some weight.
        Synth::AddTone(buffer, Tone{.frequency = 1500.0,
                                    .amplitude = 0.6,
                                    .length = kLength,
                                    .envelope = {.attack = 0.0008, .decay = 0.010, .release = 0.01},
                                    .partials = kClickPartials});
        Synth::AddTone(buffer, Tone{.frequency = 520.0,
                                    .amplitude = 0.4,
                                    .length = kLength,
                                    .envelope = {.attack = 0.001, .decay = 0.018, .release = 0.015},
                                    .partials = kSine});
        return buffer;
    });
}

// Eight bars of 4/4 in C major over I-vi-IV-V, twice round: bass, off-beat marimba chords, a lead, and light
// drums. Notes that ring past the end fold back to the start, so the loop has no seam.
std::shared_ptr<const AudioClip> BackgroundTune() {
    // One beat lasts about 0.517 s, so the 32 beats make 16.55 s. Starts follow the tempo, but
    // several lengths, such as the marimba's 0.35 s, are in seconds and do not.
    constexpr double kBeat = 60.0 / 116.0;
    // The melody below is written out for exactly 32 beats and does not follow this count, so the
    // two have to be changed together.
    constexpr int kBars = 8;
    return SynthesizedClip("background tune", kBars * 4 * kBeat, 0.45f, [=] {
        std::vector<float> buffer = Synth::Silence(kBars * 4 * kBeat);
        constexpr std::array<int, 4> kRoots = {36, 33, 29, 31};  // C2, A1, F1, G1
        // The voicings stay close together, so neighbouring chords share notes: C to A minor keeps
        // 60 and 64, and A minor to F keeps 57 and 60. The accompaniment glides instead of
        // leaping.
        constexpr std::array<std::array<int, 3>, 4> kChords = {
            {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}}};
        // Semitones above the bar's root: root, octave, fifth, octave. Over C that is 36, 48, 43,
        // 48.
        constexpr std::array<int, 4> kBassSteps = {0, 12, 7, 12};
        for (int bar = 0; bar < kBars; ++bar) {
            const double barStart = bar * 4 * kBeat;
            const int chord = bar % 4;
            for (int beat = 0; beat < 4; ++beat) {
                const double at = barStart + beat * kBeat;
                // A bass note takes 0.45 of a beat, about 0.23 s, and so ends just before the
                // chord on the half-beat.
                Synth::AddTone(buffer,
                               Tone{.frequency = NoteFrequency(kRoots[chord] + kBassSteps[beat]),
                                    .amplitude = 0.55,
                                    .start = at,
                                    .length = 0.45 * kBeat,
                                    .envelope = {.attack = 0.008, .decay = 0.25, .release = 0.04},
                                    .partials = kBassPartials},
                               true);
                // The chord starts 0.26 s after the beat and lasts 0.35 s, so it rings about 0.09
                // s into the next beat. On the very last beat that tail passes the clip's end, and
                // the final `true` folds it back to the start.
                for (const int note : kChords[chord]) {
                    Synth::AddTone(buffer,
                                   Tone{.frequency = NoteFrequency(note),
                                        .amplitude = 0.16,
                                        .start = at + 0.5 * kBeat,
                                        .length = 0.35,
                                        .envelope = {.attack = 0.003, .decay = 0.12, .release = 0.04},
                                        .partials = kMarimbaPartials},
                                   true);
                }
                // Beats 0 and 2 get the low drum and beats 1 and 3 the noise hit, the usual
                // backbeat.
                if (beat % 2 == 0) {
                    Synth::AddTone(buffer,
                                   Tone{.frequency = 110.0,
                                        .amplitude = 0.55,
                                        .start = at,
                                        .length = 0.18,
                                        .envelope = {.attack = 0.002, .decay = 0.07, .release = 0.03},
                                        .partials = kSine,
                                        .glide = 0.4},
                                   true);
                } else {
                    // The seeds run from 101 to 131 here and from 500 to 563 for the hi-hats, with
                    // no value used twice, so no two hits in the loop repeat the same noise.
                    Synth::AddNoise(buffer,
                                    Noise{.amplitude = 0.3,
                                          .start = at,
                                          .length = 0.12,
                                          .envelope = {.attack = 0.002, .decay = 0.04, .release = 0.03},
                                          .cutoff = 1800.0,
                                          .resonance = 1.0,
                                          .seed = static_cast<std::uint32_t>(100 + bar * 4 + beat)},
                                    true);
                }
                // Two ticks per beat, the second on the half-beat and louder (0.14 against 0.10),
                // which leans on the off-beat along with the marimba.
                for (int half = 0; half < 2; ++half) {
                    Synth::AddNoise(buffer,
                                    Noise{.amplitude = half == 1 ? 0.14 : 0.10,
                                          .start = at + half * 0.5 * kBeat,
                                          .length = 0.05,
                                          .envelope = {.attack = 0.001, .decay = 0.015, .release = 0.02},
                                          .filter = FilterKind::HighPass,
                                          .cutoff = 8000.0,
                                          .seed = static_cast<std::uint32_t>(500 + bar * 8 + beat * 2 + half)},
                                    true);
                }
            }
        }
        // Start beat, length in beats, MIDI note.
        constexpr double kMelody[][3] = {
            {0, 1, 76},    {1, 1, 79},      {2, 1, 84},      {3, 1, 79},                // C
            {4, 1.5, 81},  {5.5, 0.5, 79},  {6, 2, 76},                                 // Am
            {8, 1, 77},    {9, 1, 81},      {10, 1, 84},     {11, 1, 81},               // F
            {12, 1, 79},   {13, 0.5, 83},   {13.5, 0.5, 81}, {14, 2, 79},               // G
            {16, 1, 84},   {17, 0.5, 83},   {17.5, 0.5, 84}, {18, 1, 79}, {19, 1, 76},  // C
            {20, 1, 81},   {21, 1, 84},     {22, 2, 88},                                // Am
            {24, 1, 86},   {25, 1, 84},     {26, 1, 81},     {27, 1, 77},               // F
            {28, 1.5, 79}, {29.5, 0.5, 77}, {30, 1, 74},     {31, 1, 71},               // G, back to the top
        };
        // The rows follow each other without gaps or overlaps from beat 0 to 32. Sounding only 92%
        // of each leaves about 41 ms of air after a one-beat note, which keeps the notes distinct.
        // The last one ends at beat 31.92, within the loop.
        for (const auto& [beat, beats, note] : kMelody) {
            Synth::AddTone(buffer,
                           Tone{.frequency = NoteFrequency(note),
                                .amplitude = 0.32,
                                .start = beat * kBeat,
                                .length = beats * kBeat * 0.92,
                                .envelope = {.attack = 0.02, .decay = 1.2, .release = 0.06},
                                .partials = kLeadPartials,
                                .vibratoRate = 5.0,
                                .vibratoDepth = 0.003},
                           true);
        }
        return buffer;
    });
}

}  // namespace

// Nothing is rendered here: each call only stores a recipe, so building a bank is quick and the
// cost falls on the first use of each clip.
SoundBank SoundBank::Synthesize() {
    SoundBank bank;
    // In equal temperament with A at 440 Hz these are E7, F7, F sharp 7 and G sharp 7, close
    // enough to pass for the same coin.
    constexpr std::array<double, 4> kClinkPitches = {2637.0, 2794.0, 2960.0, 3322.0};
    for (std::size_t i = 0; i < kClinkPitches.size(); ++i) {
        bank.coinClinks.push_back(CoinClink(static_cast<int>(i), kClinkPitches[i]));
    }
    bank.coinCollect = CoinCollect();
    bank.vehicleCollect = VehicleCollect();
    bank.levelUp = LevelUp();
    bank.coinShower = CoinShower();
    bank.shakeRumble = ShakeRumble();
    bank.wallMotor = WallMotor();
    bank.buttonClick = ButtonClick();
    bank.backgroundTune = BackgroundTune();
    return bank;
}

const SoundBank& SoundBank::Shared() {
    // The language guarantees that a local static is initialised once, even with several threads
    // arriving together. The clips are shared pointers, so copies of the bank refer to the same
    // clips and do not render again.
    static const SoundBank bank = Synthesize();
    return bank;
}

std::jthread SoundBank::RenderInBackground() const {
    // The thread holds its own shared pointers, so the clips outlive the bank if need be. The
    // caller has to keep the returned jthread: its destructor requests a stop and joins, so
    // dropping it at once would end the work early.
    return std::jthread([clips = all()](const std::stop_token& stop) {
#ifdef __linux__
        // Only the time no one else wants: on a single core the start-up must not wait for music it plays later.
        const sched_param idle{};
        // SCHED_IDLE requires priority 0, which the zeroed parameter supplies. The result is
        // ignored: if the call is refused, the thread goes on at its normal priority.
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
        for (const auto& clip : clips) {
            // Stopping is possible only between clips. A join may therefore wait for the clip in
            // progress, at worst the whole background tune.
            if (stop.stop_requested()) return;
            static_cast<void>(clip->samples());
        }
    });
}

std::vector<std::shared_ptr<const AudioClip>> SoundBank::all() const {
    std::vector<std::shared_ptr<const AudioClip>> clips = coinClinks;
    // This is also the background rendering order: the tune, by far the longest, comes last and
    // does not delay the short effects. A sound missing from this list would still work, but would
    // be rendered on its first play.
    clips.insert(clips.end(), {coinCollect, vehicleCollect, levelUp, coinShower, shakeRumble, wallMotor, buttonClick,
                               backgroundTune});
    return clips;
}
