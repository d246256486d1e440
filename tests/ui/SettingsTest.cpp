/*
 * Drives the settings popup and the plainer settings page through their click handlers and checks
 * what follows: ticks, stored preferences, flags in the data store, clips started and addresses
 * opened. The fixture has already started a game when a test body runs, so the audio record begins
 * with the music. Tests that compare the exact list of later clips clear it first. The restart
 * cases start a second game on the stored preferences, and the link cases put a recording opener
 * in place before they click.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/device/ApplicationId.h"
#include "support/RecordingUrlOpener.h"
#include "ui/SettingsPage.h"

namespace {

class SettingsTest : public UiFixture {
protected:
    // Goes through game on each call, so after StartGame() it yields the popup of the game that is
    // current then.
    Settings& settings() { return *game->settings; }
    void Open() { game->ui->OnClick_Settings(); }
    bool MusicTick() { return settings().musicOnTick->activeSelf(); }
    bool SoundTick() { return settings().soundOnTick->activeSelf(); }
    // Compares the text of the clip names, since each element is a std::string, not the pointers.
    int Count(const std::vector<std::string>& clips, const char* name) {
        return static_cast<int>(std::count(clips.begin(), clips.end(), name));
    }
};

// Nothing is cleared here: the music entry comes from the fixture's own start of the game, before
// the popup was opened.
TEST_F(SettingsTest, AFirstRunShowsBothTicksAndPlaysTheMusic) {
    EXPECT_EQ(audio.started, std::vector<std::string>{"music"});
    Open();
    EXPECT_TRUE(MusicTick());
    EXPECT_TRUE(SoundTick());
    EXPECT_EQ(Preferences::GetInt("Music"), 1);
    EXPECT_EQ(Preferences::GetInt("Sound"), 1);
}

// Two clicks on the toggle, off then on. The expected order shows that the click sound comes
// before the music starts again, and the single stop belongs to the first click.
TEST_F(SettingsTest, TurningMusicOffAndOnRestartsItFromTheBeginning) {
    Open();
    audio.started.clear();
    settings().OnClick_Music();
    EXPECT_FALSE(MusicTick());
    EXPECT_FALSE(game->sound->audio_BGMusic->isPlaying());
    EXPECT_EQ(game->data->musicValue, 0);
    EXPECT_EQ(Preferences::GetInt("Music"), 0);
    settings().OnClick_Music();
    EXPECT_TRUE(MusicTick());
    EXPECT_TRUE(game->sound->audio_BGMusic->isPlaying());
    EXPECT_EQ(Preferences::GetInt("Music"), 1);
    EXPECT_EQ(audio.started, (std::vector<std::string>{"button", "button", "music"})) << "a new playing of the clip";
    EXPECT_EQ(Count(audio.stopped, "music"), 1);
}

// The new setting decides whether the toggle itself is heard: going off it is already silent, and
// coming on it already clicks. The two direct cues in between show that the silence covers other
// sounds as well.
TEST_F(SettingsTest, TurningSoundOffIsSilentAndTurningItOnClicksOnce) {
    Open();
    audio.started.clear();
    settings().OnClick_Sound();
    EXPECT_FALSE(SoundTick());
    EXPECT_EQ(Preferences::GetInt("Sound"), 0);
    EXPECT_TRUE(audio.started.empty()) << "no click when sound goes off";
    game->sound->PlayButtonSound();
    game->sound->PlayCoinCollectSound();
    EXPECT_TRUE(audio.started.empty());
    settings().OnClick_Sound();
    EXPECT_TRUE(SoundTick());
    EXPECT_EQ(Preferences::GetInt("Sound"), 1);
    EXPECT_EQ(audio.started, std::vector<std::string>{"button"});
}

TEST_F(SettingsTest, WithSoundOffTheMusicStillFollowsItsToggle) {
    Open();
    settings().OnClick_Sound();
    // Cleared after sound went off, so the list holds only what the two music clicks start. The
    // first of them turns the music off and the second starts it.
    audio.started.clear();
    settings().OnClick_Music();
    settings().OnClick_Music();
    EXPECT_EQ(audio.started, std::vector<std::string>{"music"}) << "no clicks, but the music";
}

// Each flag says whether that toggle is clicked once before the restart. Both settings start on,
// so one click turns a setting off.
struct RestartCase {
    const char* name;
    bool musicOff;
    bool soundOff;
};

class SettingsAfterARestart : public SettingsTest, public testing::WithParamInterface<RestartCase> {};

TEST_P(SettingsAfterARestart, TheTicksShowTheStoredChoices) {
    Open();
    if (GetParam().musicOff) settings().OnClick_Music();
    if (GetParam().soundOff) settings().OnClick_Sound();
    StartGame();
    // The record runs across both starts and is not cleared. The first start always plays the
    // music, so the count is 2 if the second start plays it too and 1 if the music was switched
    // off.
    EXPECT_EQ(Count(audio.started, "music"), GetParam().musicOff ? 1 : 2) << "music at start only if it is on";
    EXPECT_EQ(game->data->soundValue, GetParam().soundOff ? 0 : 1);
    Open();
    EXPECT_EQ(MusicTick(), !GetParam().musicOff);
    EXPECT_EQ(SoundTick(), !GetParam().soundOff);
}

INSTANTIATE_TEST_SUITE_P(Flags, SettingsAfterARestart,
                         testing::Values(RestartCase{"BothOn", false, false}, RestartCase{"MusicOff", true, false},
                                         RestartCase{"SoundOff", false, true}, RestartCase{"BothOff", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flag is changed behind the popup's back between two showings. The tick keeps its old state
// because reopening does not read the flag again, so code that writes musicValue directly must not
// count on the popup to follow.
TEST_F(SettingsTest, AfterTheFirstShowingTheTicksChangeOnlyWithTheToggles) {
    Open();
    settings().OnClick_Close();
    game->data->musicValue = 0;
    Open();
    EXPECT_TRUE(MusicTick()) << "the toggles follow the ticks, not the flags";
}

TEST_F(SettingsTest, CloseClicksAndSwitchesOffAtOnce) {
    Open();
    audio.started.clear();
    settings().OnClick_Close();
    // No frame runs between the click and this check, so closing cannot depend on an animation.
    EXPECT_FALSE(settings().gameObject().activeSelf());
    EXPECT_EQ(audio.started, std::vector<std::string>{"button"});
}

// Holds the handler as a member pointer, so one test body serves all three links. It is called
// with (object.*pointer)().
struct LinkCase {
    const char* name;
    void (Settings::*open)();
    const char* address;
};

class SettingsLinks : public SettingsTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(SettingsLinks, ClickThenOpenTheAddress) {
    RecordingUrlOpener opener;
    // Only Terms and Privacy read these fields. The RateUs case gets its address from the store
    // page and the application identifier instead.
    settings().terms = "https://lanternbay.example/terms";
    settings().privacy = "https://lanternbay.example/privacy";
    audio.started.clear();
    (settings().*GetParam().open)();
    EXPECT_EQ(audio.started, std::vector<std::string>{"button"});
    EXPECT_EQ(opener.ReceivedArguments(), (std::vector<std::string>{"1", GetParam().address}));
}

INSTANTIATE_TEST_SUITE_P(Documents, SettingsLinks,
                         testing::Values(LinkCase{"Terms", &Settings::Terms, "https://lanternbay.example/terms"},
                                         LinkCase{"Privacy", &Settings::Privacy, "https://lanternbay.example/privacy"},
                                         LinkCase{"RateUs", &Settings::RateUs,
                                                  "https://play.google.com/store/apps/details?id=com.lanternbay.game"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsTest, TheStoreListingCarriesTheApplicationIdentifier) {
    // The identifier is set through a static call and outlives the test, and the RateUs case
    // expects the default one. The checks in between are EXPECT, which do not leave the test on
    // failure, so the last line still puts the default back.
    ASSERT_TRUE(ApplicationId::Set("com.example.pusher").ok());
    EXPECT_EQ(settings().StoreListingUrl(), "https://play.google.com/store/apps/details?id=com.example.pusher");
    // The address is the prefix with the identifier appended, so a changed prefix takes effect at
    // the next call.
    settings().storePageAddress = "https://store.example/app?id=";
    EXPECT_EQ(settings().StoreListingUrl(), "https://store.example/app?id=com.example.pusher") << "as deployed";
    ASSERT_TRUE(ApplicationId::Set(ApplicationId::kDefault).ok());
}

TEST_F(SettingsTest, AnEmptyAddressOpensNothing) {
    RecordingUrlOpener opener;
    settings().terms.clear();
    settings().Terms();
    // That nothing happens can only be seen over a span of time, so this waits 200 ms for an
    // opening before it accepts the empty record.
    EXPECT_TRUE(opener.ReceivedArguments(std::chrono::milliseconds(200)).empty());
}

// Adds a settings page of its own to the running game. The base constructor has finished by then,
// so game is ready for use here.
class SettingsPageTest : public SettingsTest {
protected:
    SettingsPageTest() {
        GameObject* object = game->scene.CreateObject("SettingsPage");
        object->SetActive(false);
        page = object->AddComponent<SettingsPage>();
        page->canvasGroup = object->AddComponent<CanvasGroup>();
        GameObject* panel = game->scene.CreateObject("Panel", object);
        panel->AddComponent<RectTransform>();
        page->popup = panel;
        page->termsURL = "https://lanternbay.example/terms-of-use";
        page->privacyURL = "https://lanternbay.example/privacy-policy";
        page->rateUsURL = "https://lanternbay.example/rate";
        // Activated last, once the references and addresses are in place. The record is cleared
        // afterwards, so any sound from starting the game or showing the page does not count
        // against the tests.
        object->SetActive(true);
        audio.started.clear();
    }
    SettingsPage* page = nullptr;
};

TEST_F(SettingsPageTest, OpensItsAddressesWithoutAClick) {
    RecordingUrlOpener opener;
    // Lambdas rather than member pointers: GCC's UBSan takes a call through a member pointer here for a misaligned
    // access.
    for (const auto& [open, address] : std::vector<std::pair<std::function<void()>, std::string>>{
             {[this] { page->TermsOfUse(); }, page->termsURL},
             {[this] { page->PrivacyPolicy(); }, page->privacyURL},
             {[this] { page->RateUs(); }, page->rateUsURL}}) {
        // Without this the record would still hold the previous address, and the exact comparison
        // would fail from the second link on.
        opener.Clear();
        open();
        EXPECT_EQ(opener.ReceivedArguments(), (std::vector<std::string>{"1", address}));
    }
    EXPECT_TRUE(audio.started.empty());
}

TEST_F(SettingsPageTest, SoundsLeadsToTheSettingsPopupAndCloseSwitchesOff) {
    page->Sounds();
    EXPECT_FALSE(page->gameObject().activeSelf());
    EXPECT_TRUE(settings().gameObject().activeSelf());
    // Sounds() has just switched the page off, so it is shown again to give ClosePopup() something
    // to close.
    page->gameObject().SetActive(true);
    page->ClosePopup();
    EXPECT_FALSE(page->gameObject().activeSelf());
}

}  // namespace
