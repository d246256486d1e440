/*
 * Judges synthesized sounds by measuring their samples. The parameterized suite looks up each clip
 * of its table by name in the shared bank and checks length, level and edges, with different edge
 * rules for loops and for sounds played once. The SoundBank tests compare the clips with one
 * another, and the Synth tests add single tones to short silent buffers. The measuring helpers
 * take spans, so they serve clips and raw buffers alike.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"

namespace {

struct Loudness {
    float peak = 0.0f;
    double rms = 0.0;
};

// Peak is the largest absolute sample and rms the root of the mean square: 0, 0.6, -0.8, 0 gives a
// peak of 0.8 and an rms of sqrt(1 / 4) = 0.5. The sum is kept in double so that long clips do not
// lose small samples. An empty span gives zero for both.
Loudness Measure(std::span<const float> samples) {
    Loudness loudness;
    double sum = 0.0;
    for (const float sample : samples) {
        loudness.peak = std::max(loudness.peak, std::abs(sample));
        sum += static_cast<double>(sample) * sample;
    }
    loudness.rms = samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
    return loudness;
}

float LargestIn(std::span<const float> samples) {
    float largest = 0.0f;
    for (const float sample : samples) largest = std::max(largest, std::abs(sample));
    return largest;
}

// The step from one sample to the next that only 1% of steps exceed: a seam bigger than this is heard as a click.
float TypicalLargeStep(std::span<const float> samples) {
    // Needs at least two samples, since with no steps the read at the end would be out of bounds.
    std::vector<float> steps;
    for (std::size_t i = 1; i < samples.size(); ++i) steps.push_back(std::abs(samples[i] - samples[i - 1]));
    // Puts only the one wanted element in its sorted place, which is cheaper than a full sort.
    // With 1000 steps that is index 990, leaving nine steps at least as large behind it.
    std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
    return steps[steps.size() * 99 / 100];
}

// Zero counts as positive, so 0.2, 0, 0.1 has no crossing and 0.2, -0.1, 0 has two. A plain tone
// crosses twice per period, which makes the count a measure of pitch.
std::size_t ZeroCrossings(std::span<const float> samples) {
    std::size_t crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    return crossings;
}

struct ClipCase {
    const char* name;
    double seconds;
    bool loops;
};

const SoundBank& Bank() { return SoundBank::Shared(); }

// Returns null for an unknown name, so callers assert on the result before using it.
std::shared_ptr<const AudioClip> Find(const std::string& name) {
    for (const auto& clip : Bank().all()) {
        if (clip->name() == name) return clip;
    }
    return nullptr;
}

class SynthesizedClip : public testing::TestWithParam<ClipCase> {};

TEST_P(SynthesizedClip, IsAudibleBoundedAndOfItsLength) {
    const std::shared_ptr<const AudioClip> clip = Find(GetParam().name);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate(), Synth::kSampleRate);
    // Rounded, not cut off: a length such as the tune's 32 * 60 / 116 s, about 16.55 s, need not
    // be a whole number of frames.
    EXPECT_EQ(clip->frameCount(), static_cast<std::size_t>(std::lround(GetParam().seconds * Synth::kSampleRate)));
    // Must come before the level checks: std::max in Measure keeps the old peak when it is
    // compared with NaN, so a broken sample would not show there.
    for (const float sample : clip->samples()) ASSERT_TRUE(std::isfinite(sample));
    const Loudness loudness = Measure(clip->samples());
    EXPECT_LE(loudness.peak, 0.95f) << "headroom: the mixer adds voices together";
    EXPECT_GE(loudness.peak, 0.4f);
    EXPECT_GT(loudness.rms, 0.02) << "not just a blip in silence";
}

TEST_P(SynthesizedClip, HasNoClickAtItsEdges) {
    const std::shared_ptr<const AudioClip> clip = Find(GetParam().name);
    ASSERT_NE(clip, nullptr);
    const std::span<const float> samples = clip->samples();
    const float peak = Measure(samples).peak;
    if (GetParam().loops) {
        // Played round and round: the last sample must lead into the first like any other pair of neighbours.
        EXPECT_LE(std::abs(samples.front() - samples.back()), TypicalLargeStep(samples));
        // A loop may begin and end at any level, so the fades below are asked only of sounds
        // played once.
        return;
    }
    EXPECT_LT(std::abs(samples.front()), 1e-3f);
    EXPECT_LT(std::abs(samples.back()), 1e-3f);
    // Multiplies before dividing, as 3 / 10000 in whole numbers would be 0. At a rate of 44100
    // this would be 13 samples.
    const std::size_t onset = Synth::kSampleRate * 3 / 10000;  // 0.3 ms
    const std::size_t tail = Synth::kSampleRate / 1000;        // 1 ms
    EXPECT_LT(LargestIn(samples.first(onset)), 0.25f * peak) << "the sound must rise, not start at full level";
    EXPECT_LT(LargestIn(samples.last(tail)), 0.1f * peak) << "the sound must fade out, not stop";
}

INSTANTIATE_TEST_SUITE_P(Bank, SynthesizedClip,
                         testing::Values(ClipCase{"coin clink 1", 0.32, false}, ClipCase{"coin clink 2", 0.32, false},
                                         ClipCase{"coin clink 3", 0.32, false}, ClipCase{"coin clink 4", 0.32, false},
                                         ClipCase{"coin collect", 0.9, false}, ClipCase{"vehicle collect", 1.0, false},
                                         ClipCase{"level up", 2.2, false}, ClipCase{"coin shower", 1.5, false},
                                         ClipCase{"shake rumble", 0.9, false}, ClipCase{"wall motor", 1.0, true},
                                         ClipCase{"button click", 0.07, false},
                                         ClipCase{"background tune", 32 * 60.0 / 116.0, true}),
                         [](const testing::TestParamInfo<ClipCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "coin clink 1" becomes "coin_clink_1".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST(SoundBank, HoldsEveryCueOnce) {
    const std::vector<std::shared_ptr<const AudioClip>> clips = Bank().all();
    // Four clinks and eight other cues, the same twelve as in the table above. A new cue changes
    // this number and needs a row there to have its samples checked.
    EXPECT_EQ(clips.size(), 12u);
    for (const auto& clip : clips) {
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(std::count(clips.begin(), clips.end(), clip), 1) << clip->name();
    }
}

TEST(SoundBank, TheTuneSitsUnderTheEffects) {
    const float tunePeak = Measure(Bank().backgroundTune->samples()).peak;
    for (const auto& clip : Bank().all()) {
        if (clip != Bank().backgroundTune) {
            EXPECT_GT(Measure(clip->samples()).peak, tunePeak) << clip->name();
        }
    }
}

TEST(SoundBank, CoinClinksDifferInPitch) {
    std::vector<std::size_t> crossings;
    // Counts can stand for pitch because the four clinks are equally long, 0.32 s each.
    for (const auto& clink : Bank().coinClinks) crossings.push_back(ZeroCrossings(clink->samples()));
    ASSERT_EQ(crossings.size(), 4u);
    EXPECT_TRUE(std::is_sorted(crossings.begin(), crossings.end())) << "variants are made from low to high";
    // The highest clink needs over 10% more crossings than the lowest: with 1000 at the low end,
    // more than 1100.
    EXPECT_LT(crossings.front() * 110 / 100, crossings.back()) << "far enough apart to hear";
}

TEST(Synth, AWrappedToneFoldsItsTailToTheStart) {
    constexpr Synth::Partial kSine[] = {{1.0, 1.0, 1.0}};
    std::vector<float> buffer = Synth::Silence(0.1);
    // Runs from 80 to 130 ms in a buffer of 100 ms, so the last 30 ms have to wrap round.
    const Synth::Tone tone{.frequency = 441.0, .start = 0.08, .length = 0.05, .envelope = {}, .partials = kSine};
    Synth::AddTone(buffer, tone, true);
    const std::span<const float> samples(buffer);
    EXPECT_GT(LargestIn(samples.first(Synth::kSampleRate / 100)), 0.5f) << "the 30 ms past the end land at the start";
    // The second argument is a count, so this covers 35 to 75 ms: the gap between the folded tail,
    // which ends at 30 ms, and the tone's start at 80 ms. Nothing may be written there.
    EXPECT_EQ(LargestIn(samples.subspan(Synth::kSampleRate * 35 / 1000, Synth::kSampleRate * 40 / 1000)), 0.0f);

    std::vector<float> clipped = Synth::Silence(0.1);
    // Without wrapping, the part past the end is dropped and the start stays silent.
    Synth::AddTone(clipped, tone, false);
    EXPECT_EQ(LargestIn(std::span<const float>(clipped).first(Synth::kSampleRate / 100)), 0.0f);
}

TEST(Synth, PartialsThatWouldAliasAreLeftOut) {
    constexpr Synth::Partial kTwoPartials[] = {{1.0, 1.0, 1.0}, {3.0, 1.0, 1.0}};
    std::vector<float> buffer = Synth::Silence(0.05);
    Synth::AddTone(buffer, Synth::Tone{.frequency = 8000.0, .length = 0.05, .envelope = {}, .partials = kTwoPartials});
    // 24 kHz is past Nyquist: only the 8 kHz sine may remain, so the level is that of one partial.
    EXPECT_LE(LargestIn(buffer), 1.0f);
    // The lower bound shows that the 8 kHz partial was kept and not dropped along with the other.
    EXPECT_GT(LargestIn(buffer), 0.9f);
}

}  // namespace
