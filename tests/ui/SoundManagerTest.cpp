/*
 * Calls the sound manager directly and compares the exact lists of clips started and stopped. Cues
 * look at the sound setting when they are asked for, while the music and the stopping of the wall
 * sound ignore it. Collect sounds take their sources in turn from two pools, each with its own
 * index that moves on only when a sound is played.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

namespace {

class SoundManagerTest : public UiFixture {
protected:
    // Drops the music that the start of the game has already recorded, so the lists begin with the
    // test's own cues.
    SoundManagerTest() { audio.started.clear(); }
    SoundManager& sound() { return *game->sound; }
    // Writes the flag directly, without the settings popup, so no click is recorded.
    void SoundOff() { game->data->soundValue = 0; }
};

struct CueCase {
    const char* name;
    void (SoundManager::*cue)();
    const char* clip;
};

class Cues : public SoundManagerTest, public testing::WithParamInterface<CueCase> {};

// The same one-entry list is expected twice: the second call, with sound off, must add nothing to
// it.
TEST_P(Cues, PlayWhileSoundIsOnAndStaySilentWhileItIsOff) {
    (sound().*GetParam().cue)();
    EXPECT_EQ(audio.started, std::vector<std::string>{GetParam().clip});
    SoundOff();
    (sound().*GetParam().cue)();
    EXPECT_EQ(audio.started, std::vector<std::string>{GetParam().clip}) << "nothing more with sound off";
}

INSTANTIATE_TEST_SUITE_P(Sounds, Cues,
                         testing::Values(CueCase{"Button", &SoundManager::PlayButtonSound, "button"},
                                         CueCase{"LevelUp", &SoundManager::PlayLevelUpSound, "levelUp"},
                                         CueCase{"CoinShower", &SoundManager::PlayCoinShowerSound, "shower"},
                                         CueCase{"CoinShake", &SoundManager::PlayCoinShakeSound, "shake"},
                                         CueCase{"Wall", &SoundManager::PlayWallSound, "wall"},
                                         CueCase{"CoinCollect", &SoundManager::PlayCoinCollectSound, "collect0"},
                                         CueCase{"VehicleCollect", &SoundManager::PlayVehicleCollectSound, "vehicle0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, TheMusicFollowsOnlyItsOwnCalls) {
    SoundOff();
    sound().PlayeBGMusic();
    EXPECT_EQ(audio.started, std::vector<std::string>{"music"});
    EXPECT_TRUE(game->sound->audio_BGMusic->isPlaying());
    // Sound is still off here, so stopping the music is as independent of the setting as starting
    // it.
    sound().StopBGMusic();
    EXPECT_FALSE(game->sound->audio_BGMusic->isPlaying());
}

// A wall sound started while sound was on must still be stoppable after the setting changes, or it
// would play on.
TEST_F(SoundManagerTest, TheWallSoundStopsWhateverTheSetting) {
    sound().PlayWallSound();
    SoundOff();
    sound().StopWallSound();
    EXPECT_EQ(audio.stopped, std::vector<std::string>{"wall"});
}

// Turning the flag off holds back later cues but does not reach into a source that is already
// playing.
TEST_F(SoundManagerTest, SwitchingSoundOffLetsPlayingCuesEnd) {
    sound().PlayLevelUpSound();
    SoundOff();
    EXPECT_TRUE(sound().audio_levelUp->isPlaying());
}

TEST_F(SoundManagerTest, CollectsRotateOverThePoolAndSkipTheRotationWhileOff) {
    // Three sources taken in turn: five calls use 0, 1, 2, 0, 1 and leave the index at 2. The four
    // silent calls below must not move it, so the next audible one is collect2.
    for (int i = 0; i < 5; ++i) sound().PlayCoinCollectSound();
    EXPECT_EQ(audio.started, (std::vector<std::string>{"collect0", "collect1", "collect2", "collect0", "collect1"}));
    SoundOff();
    for (int i = 0; i < 4; ++i) sound().PlayCoinCollectSound();
    EXPECT_EQ(sound().currentCollectIndex, 2) << "no advance while off";
    game->data->soundValue = 1;
    sound().PlayCoinCollectSound();
    EXPECT_EQ(audio.started.back(), "collect2");
}

// The coin sound between the vehicle sounds does not disturb their order. With two vehicle
// sources, the third vehicle call is back at vehicle0.
TEST_F(SoundManagerTest, VehiclesRotateOverTheirOwnPool) {
    sound().PlayVehicleCollectSound();
    sound().PlayCoinCollectSound();
    sound().PlayVehicleCollectSound();
    sound().PlayVehicleCollectSound();
    EXPECT_EQ(audio.started, (std::vector<std::string>{"vehicle0", "collect0", "vehicle1", "vehicle0"}));
}

// With one source the rotation returns to it at once. Only the second call finds it playing, hence
// two starts but one stop.
TEST_F(SoundManagerTest, APoolOfOneRestartsItsSource) {
    sound().audio_CoinCollect.resize(1);
    sound().PlayCoinCollectSound();
    sound().PlayCoinCollectSound();
    EXPECT_EQ(audio.started, (std::vector<std::string>{"collect0", "collect0"}));
    EXPECT_EQ(audio.stopped, std::vector<std::string>{"collect0"}) << "the first playing was cut for the restart";
}

TEST_F(SoundManagerTest, AnEmptyPoolIsSilent) {
    sound().audio_VehicleCollect.clear();
    sound().PlayVehicleCollectSound();
    EXPECT_TRUE(audio.started.empty());
    // The index stays at 0, so an empty pool neither plays nor advances.
    EXPECT_EQ(sound().currentVehicleCollectIndex, 0);
}

}  // namespace
