/*
 * Plays audio sources against two devices: a silent one, under which a clip still runs out as
 * frames pass, and a recorder that keeps the settings of the voices it was asked for. Both
 * fixtures install their device in SetUp, because a source is never handed a device and reaches it
 * through the static Audio. The first group asks isPlaying before and after a number of frames.
 * The second reads back clip, volume and loop flag from the recorder. Master volume and the
 * installed device are shared by the whole process, so a test that changes them affects later
 * ones.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"

namespace {

// Thirty frames make 0.5 s. The tests stop about a frame before or after a clip's end, so rounding
// in the summed time cannot flip a result.
constexpr float kFrame = 1.0f / 60.0f;

std::shared_ptr<const AudioClip> ClipOf(double seconds, const char* name = "test") {
    // The samples are all zero since only the length matters here: 0.5 s gives 22050 samples. The
    // cast drops a fraction of a sample.
    return std::make_shared<const AudioClip>(name, 44100,
                                             std::vector<float>(static_cast<std::size_t>(seconds * 44100)));
}

class AudioSourceTest : public testing::Test {
protected:
    void SetUp() override { Audio::Install(device); }

    AudioSource* MakeSource(double clipSeconds, bool loop = false) {
        GameObject* object = scene.CreateObject("speaker");
        auto* source = object->AddComponent<AudioSource>();
        source->clip = ClipOf(clipSeconds);
        source->loop = loop;
        return source;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Frame(kFrame);
    }

    Engine engine;
    // Needs the engine above it to be built first, as members are initialised in the order they
    // are declared.
    Scene& scene = engine.scene();
    // Declared last and so destroyed first. The engine and its sources go down after it, when
    // Audio has already fallen back to another silent device.
    SilentAudioDevice device;
};

TEST_F(AudioSourceTest, PlaysForTheLengthOfItsClip) {
    AudioSource* source = MakeSource(0.5);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Frames(29);  // 0.483 s
    EXPECT_TRUE(source->isPlaying());
    Frames(2);  // 0.517 s
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsTheClip) {
    AudioSource* source = MakeSource(0.5);
    source->Play();
    Frames(18);  // 0.3 s
    // Restarting at 0.3 s moves the end from 0.5 s to 0.8 s, which the two checks below bracket at
    // 0.6 s and 0.817 s.
    source->Play();
    Frames(18);  // 0.6 s: the first playing would have ended
    EXPECT_TRUE(source->isPlaying());
    Frames(13);  // 0.817 s: the restarted one has ended too
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsAtOnceAndALoopPlaysUntilStopped) {
    AudioSource* once = MakeSource(0.5);
    once->Play();
    once->Stop();
    EXPECT_FALSE(once->isPlaying());
    once->Stop();  // stopping a stopped source is harmless

    AudioSource* looping = MakeSource(0.25, true);
    looping->Play();
    // 2 s, eight times the length of the clip.
    Frames(120);
    EXPECT_TRUE(looping->isPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->isPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    AudioSource* source = MakeSource(0.5);
    source->clip = nullptr;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, SwitchingOffOrRemovingStops) {
    // Five seconds outlast the test and no frame runs, so silence can only come from the switch
    // and not from the clip's end.
    AudioSource* disabled = MakeSource(5.0);
    disabled->Play();
    disabled->SetEnabled(false);
    EXPECT_FALSE(disabled->isPlaying());
    disabled->Play();
    EXPECT_FALSE(disabled->isPlaying()) << "a switched-off source does not play";

    AudioSource* hidden = MakeSource(5.0);
    hidden->Play();
    hidden->gameObject().SetActive(false);
    EXPECT_FALSE(hidden->isPlaying());
    hidden->gameObject().SetActive(true);
    hidden->Play();
    EXPECT_TRUE(hidden->isPlaying());
}

TEST_F(AudioSourceTest, ACopyStartsSilentAndPlaysOnItsOwn) {
    AudioSource* original = MakeSource(1.0);
    original->SetVolume(0.4f);
    original->Play();
    // Copied while the original is playing: the settings go along, the running voice does not.
    GameObject* copyObject = Instantiate(original->gameObject());
    auto* copy = copyObject->GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_EQ(copy->clip, original->clip);
    EXPECT_FLOAT_EQ(copy->volume(), 0.4f);
    copy->Play();
    // If both shared one voice, this would silence the copy as well.
    original->Stop();
    EXPECT_TRUE(copy->isPlaying());
}

// Records what sources ask of the device.
class RecordingDevice final : public AudioDevice {
public:
    // A stopped voice keeps its entry with playing set to false, so its settings can still be
    // read. The clip pointer serves to compare identity and does not keep the clip alive.
    struct Voice {
        const AudioClip* clip;
        float volume;
        bool loop;
        bool playing;
    };

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, float volume, bool loop) override {
        if (!clip) return kNoVoice;
        const VoiceId id = NewVoiceId();
        voices[id] = Voice{clip.get(), volume, loop, true};
        return id;
    }
    // An id that was never handed out makes at() throw std::out_of_range, whereas IsPlaying
    // answers false for it.
    void Stop(VoiceId voice) override { voices.at(voice).playing = false; }
    bool IsPlaying(VoiceId voice) const override {
        const auto found = voices.find(voice);
        return found != voices.end() && found->second.playing;
    }
    void SetVolume(VoiceId voice, float volume) override { voices.at(voice).volume = volume; }
    void SetMasterVolume(float volume) override { master = volume; }
    bool isSilent() const override { return true; }

    // The map is sorted by id, so this is the newest voice as long as ids rise. At least one voice
    // must have been played, because rbegin() of an empty map may not be read.
    const Voice& last() const { return voices.rbegin()->second; }
    std::size_t playingCount() const {
        std::size_t count = 0;
        for (const auto& [id, voice] : voices) count += voice.playing ? 1 : 0;
        return count;
    }

    std::map<VoiceId, Voice> voices;
    // Lies outside 0..1, so a device that was never given a master volume can be told apart.
    float master = -1.0f;
};

class AudioSourceOnDevice : public testing::Test {
protected:
    void SetUp() override { Audio::Install(device); }

    Engine engine;
    RecordingDevice device;
    // Created before SetUp installs the recorder, which works because nothing is played until the
    // test body runs.
    AudioSource* source = engine.scene().CreateObject("speaker")->AddComponent<AudioSource>();
};

TEST_F(AudioSourceOnDevice, VolumeAndLoopReachTheDevice) {
    source->clip = ClipOf(1.0);
    source->loop = true;
    source->SetVolume(1.7f);
    EXPECT_FLOAT_EQ(source->volume(), 1.0f) << "clamped to 0..1";
    source->SetVolume(0.25f);
    source->Play();
    EXPECT_FLOAT_EQ(device.last().volume, 0.25f);
    EXPECT_TRUE(device.last().loop);
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(device.last().volume, 0.5f) << "a change reaches the playing voice";
    source->Play();
    EXPECT_EQ(device.playingCount(), 1u) << "a restart stops the voice it replaces";
    Destroy(&source->gameObject());
    // Destroy only marks the object; the voice is stopped when the frame carries out the removal.
    engine.Frame(kFrame);
    EXPECT_EQ(device.playingCount(), 0u) << "removal stops the voice";
}

TEST_F(AudioSourceOnDevice, VariantsArePickedWithoutTouchingTheGamesRandom) {
    const std::vector<std::shared_ptr<const AudioClip>> variants = {ClipOf(0.1, "a"), ClipOf(0.1, "b"),
                                                                    ClipOf(0.1, "c")};
    source->variants = variants;
    Random::InitState(7);
    // Takes the first number that seed 7 gives. After seeding again and playing 60 times, the next
    // draw must still be that first number; a single draw by Play would shift it.
    const int expected = [] {
        Random::InitState(7);
        return Random::Range(0, 1000000);
    }();
    Random::InitState(7);
    std::set<const AudioClip*> heard;
    // With even odds, one given variant of three is missed in 60 plays with a chance of about 3 in
    // 100 billion.
    for (int i = 0; i < 60; ++i) {
        source->Play();
        heard.insert(device.last().clip);
    }
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard.count(variants[0].get()) + heard.count(variants[1].get()) + heard.count(variants[2].get()), 3u);
    EXPECT_EQ(Random::Range(0, 1000000), expected) << "a seeded run must not depend on the sounds played";
}

TEST_F(AudioSourceOnDevice, MasterVolumeIsClampedKeptAndGivenToNewDevices) {
    Audio::SetMasterVolume(0.0f);
    EXPECT_FLOAT_EQ(device.master, 0.0f);
    Audio::SetMasterVolume(3.0f);
    EXPECT_FLOAT_EQ(Audio::masterVolume(), 1.0f);
    Audio::SetMasterVolume(0.3f);
    {
        RecordingDevice next;
        Audio::Install(next);
        EXPECT_FLOAT_EQ(next.master, 0.3f);
    }
    // The recorder also reports itself as silent, so the address has to be compared to show that
    // Audio did not return to the earlier device.
    EXPECT_NE(&Audio::Device(), static_cast<AudioDevice*>(&device)) << "a destroyed device leaves the silent stand-in";
    EXPECT_TRUE(Audio::Device().isSilent());
    // The volume outlives this test, so it goes back to full for those that follow.
    Audio::SetMasterVolume(1.0f);
}

}  // namespace
