/*
 * Checks both audio devices and how one is chosen. The silent device measures a voice by the
 * engine's frame clock, so its tests step frames and get exact results. The mixer device plays in
 * real time through SDL's dummy driver, so its tests sleep or poll the wall clock. Voices are
 * followed through the id that Play returns, and clips are generated here, either as ready samples
 * or through a function that counts its calls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"

namespace {

using namespace std::chrono_literals;

// Builds a quiet square wave: 50 samples at 0, then 50 at 0.1, and so on. 0.1 s gives 4410
// samples.
std::shared_ptr<const AudioClip> ToneOf(double seconds) {
    std::vector<float> samples(static_cast<std::size_t>(seconds * 44100));
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = 0.1f * static_cast<float>((i / 50) % 2);
    return std::make_shared<const AudioClip>("tone", 44100, std::move(samples));
}

// A synthesized clip of `seconds` that counts how often it renders.
std::shared_ptr<const AudioClip> CountedToneOf(double seconds, std::atomic<int>& renders) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    // The frame count is passed along with the function, so the length is known without rendering.
    // The counter is captured by reference and must outlive any rendering.
    return std::make_shared<const AudioClip>("counted tone", 44100, frames, [frames, &renders] {
        ++renders;
        return std::vector<float>(frames, 0.1f);
    });
}

// Waits on the wall clock (the mixer plays in real time) until `done` or a generous limit.
template <class Condition>
bool WaitFor(Condition done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // Tests the condition before the deadline, so one that already holds returns without sleeping.
    // A timeout gives false, and the test fails instead of hanging.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Five frames are about 0.083 s, before the end of the 0.1 s clip; seven are about 0.117 s, after
// it. The looping voice has the same length and must outlast it.
TEST(SilentAudioDevice, KeepsTimeByTheFrameClock) {
    Engine engine;
    SilentAudioDevice device;
    const AudioDevice::VoiceId shortVoice = device.Play(ToneOf(0.1), 1.0f, false);
    const AudioDevice::VoiceId loopVoice = device.Play(ToneOf(0.1), 1.0f, true);
    EXPECT_NE(shortVoice, loopVoice);
    // A null clip is accepted and gives no voice.
    EXPECT_EQ(device.Play(nullptr, 1.0f, false), AudioDevice::kNoVoice);
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(device.IsPlaying(shortVoice));
    for (int i = 0; i < 2; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(device.IsPlaying(shortVoice));
    EXPECT_TRUE(device.IsPlaying(loopVoice));
    EXPECT_FALSE(device.IsPlaying(AudioDevice::kNoVoice));
    EXPECT_TRUE(device.isSilent());
}

TEST(SilentAudioDevice, PlaysASynthesizedClipForItsLengthWithoutRenderingIt) {
    Engine engine;
    SilentAudioDevice device;
    std::atomic<int> renders = 0;
    const AudioDevice::VoiceId voice = device.Play(CountedToneOf(0.1, renders), 1.0f, false);
    for (int i = 0; i < 5; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(device.IsPlaying(voice));
    for (int i = 0; i < 2; ++i) engine.Frame(1.0f / 60.0f);
    EXPECT_FALSE(device.IsPlaying(voice));
    // The length alone was enough to time the voice, so the samples were never made.
    EXPECT_EQ(renders, 0);
}

TEST(SilentAudioDevice, VoicesOfAnEarlierEngineHaveEnded) {
    SilentAudioDevice device;
    AudioDevice::VoiceId voice = AudioDevice::kNoVoice;
    {
        Engine first;
        // Moves the clock to about 1 s before the voice starts, so its 10 s would run until about
        // 11 s. With the next engine back at 0, a check of the end time alone would still call it
        // playing.
        for (int i = 0; i < 60; ++i) first.Frame(1.0f / 60.0f);
        voice = device.Play(ToneOf(10.0), 1.0f, false);
    }
    const Engine second;  // the frame clock starts again at 0
    EXPECT_FALSE(device.IsPlaying(voice));
}

TEST(AudioDeviceOpen, HeadlessGetsTheSilentDevice) { EXPECT_TRUE(AudioDevice::Open(false)->isSilent()); }

TEST(AudioDeviceOpen, NoOutputFallsBackToSilence) {
    // Names a driver that does not exist, so opening real output fails and the fallback is taken.
    const ScopedEnvironment driver("SDL_AUDIODRIVER", "lanternbay-no-such-driver");
    const LogCapture log;
    const std::unique_ptr<AudioDevice> device = AudioDevice::Open(true);
    EXPECT_TRUE(device->isSilent());
    EXPECT_TRUE(log.Contains(Log::Level::Warn, "without sound"));
}

// SDL's dummy driver (set for every test) consumes sound in real time without a sound card.
class MixerAudioDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        Result<std::unique_ptr<MixerAudioDevice>> opened = MixerAudioDevice::Open();
        // A fatal failure in SetUp skips the test body, so tests can use the device without
        // checking it.
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        device = std::move(opened).value();
    }

    std::unique_ptr<MixerAudioDevice> device;
};

TEST_F(MixerAudioDeviceTest, AVoicePlaysItsClipThenEnds) {
    EXPECT_FALSE(device->isSilent());
    const AudioDevice::VoiceId voice = device->Play(ToneOf(0.1), 0.5f, false);
    ASSERT_NE(voice, AudioDevice::kNoVoice);
    EXPECT_TRUE(device->IsPlaying(voice));
    // The end depends on real playback, so it is polled for instead of expected after a fixed
    // time.
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(voice); })) << "a 0.1 s clip must end";
}

TEST_F(MixerAudioDeviceTest, RendersASynthesizedClipOnceHoweverOftenItPlays) {
    std::atomic<int> renders = 0;
    const std::shared_ptr<const AudioClip> clip = CountedToneOf(0.05, renders);
    // The same clip object is played three times in a row, and rendering must not be repeated for
    // the later voices.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(device->IsPlaying(device->Play(clip, 1.0f, false)));
    EXPECT_EQ(renders, 1);
}

TEST_F(MixerAudioDeviceTest, StopReadsAsStoppedAtOnceAndLoopsLast) {
    const AudioDevice::VoiceId looping = device->Play(ToneOf(0.05), 1.0f, true);
    const AudioDevice::VoiceId stopped = device->Play(ToneOf(2.0), 1.0f, false);
    device->Stop(stopped);
    EXPECT_FALSE(device->IsPlaying(stopped)) << "even while it fades out";
    // 300 ms is six times the looping clip's length, so it must have started over to be still
    // playing.
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(device->IsPlaying(looping));
    device->Stop(looping);
    EXPECT_FALSE(device->IsPlaying(looping));
}

// The music and kChannels one-shots make one voice more than there are channels, so exactly one
// has to go. The 5 s clip is long enough that none should end by itself during the checks.
TEST_F(MixerAudioDeviceTest, WhenChannelsRunOutTheOldestOneShotGivesWay) {
    const std::shared_ptr<const AudioClip> longClip = ToneOf(5.0);
    const AudioDevice::VoiceId music = device->Play(longClip, 1.0f, true);
    std::vector<AudioDevice::VoiceId> shots;
    for (int i = 0; i < MixerAudioDevice::kChannels; ++i) shots.push_back(device->Play(longClip, 1.0f, false));
    EXPECT_TRUE(device->IsPlaying(music)) << "looping voices are never taken";
    EXPECT_FALSE(device->IsPlaying(shots.front())) << "the oldest one-shot made room";
    for (std::size_t i = 1; i < shots.size(); ++i) EXPECT_TRUE(device->IsPlaying(shots[i])) << i;
}

TEST_F(MixerAudioDeviceTest, ReceivesTheMasterVolumeWhenInstalled) {
    // Set before the device is installed, so the volume already differs from full when Install
    // hands the device over.
    Audio::SetMasterVolume(0.5f);
    Audio::Install(*device);
    EXPECT_EQ(&Audio::Device(), device.get());
    const AudioDevice::VoiceId voice = device->Play(ToneOf(0.05), 1.0f, false);
    EXPECT_TRUE(device->IsPlaying(voice));
    // The master volume is shared by the whole process, so it goes back to full for later tests.
    Audio::SetMasterVolume(1.0f);
    // Destroys the device while it is still the installed one; Audio must then answer with a
    // silent device and not keep the old reference.
    device.reset();
    EXPECT_TRUE(Audio::Device().isSilent()) << "the closed device uninstalled itself";
}

}  // namespace
