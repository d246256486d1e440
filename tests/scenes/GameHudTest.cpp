/*
 * Checks the heads-up display and the sounds of the running game on a first run. The fixture
 * records started clips and sends taps through the scripted input, so the tests can tell whether a
 * tap reached a button or the playfield by comparing the wallet, the coins and the clips before
 * and after. Each test gets a fresh game that has already run its two opening frames.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "machine/GameManager.h"
#include "persistence/DataManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/GameScene.h"
#include "support/GameHarness.h"
#include "support/RecordingAudioDevice.h"
#include "ui/Settings.h"
#include "ui/UIManager.h"

namespace {

// The game scene with its interface, as the app runs it on a 540x960 screen, on a first run; sounds go to a
// recording device and taps through the scripted input reach the interface first.
class GameHudTest : public testing::Test {
protected:
    // The recording device is installed before the scenes start; otherwise the music that begins
    // with the scene would not be counted.
    GameHudTest() : game(7u) {
        Audio::Install(audio);
        game.StartScenes();
        Frame();  // the start-up scene opens the game scene
        Frame();  // the game scene's start-up steps
    }
    // The body runs before the members are destroyed, so the device is uninstalled while both the
    // game and the recorder still exist.
    ~GameHudTest() override { Audio::Uninstall(audio); }

    void Frame() { game.Frame(); }
    void Run(float seconds) { game.Run(seconds); }
    UIManager& ui() { return *UIManager::Instance(); }
    GameObject* HudCanvas() { return game.engine().scene().Find("HudCanvas"); }

    /// Taps the middle of the element named `name` under `parent`, as a player's finger would.
    void TapElement(GameObject& parent, const char* name) {
        GameObject* object = parent.FindChild(name);
        ASSERT_NE(object, nullptr) << name;
        game.TapOn(*object);
        Frame();
    }
    // Counts clips by the start of their name, over everything recorded since the list was last
    // cleared.
    int Started(const std::string& prefix) const {
        return static_cast<int>(std::count_if(audio.started.begin(), audio.started.end(),
                                              [&prefix](const std::string& clip) { return clip.starts_with(prefix); }));
    }
    int CoinsOnPlayfield() const { return static_cast<int>(game.objects().coinContainer->transform().childCount()); }

    RecordingAudioDevice audio;  // before the game: its sources stop their voices as the scene goes
    GameHarness game;
};

TEST_F(GameHudTest, TheTopBarShowsTheWalletGemsLevelAndCountdown) {
    EXPECT_EQ(ui().txt_Coins->text, "100");
    EXPECT_EQ(ui().txt_Gems->text, "5");
    EXPECT_EQ(ui().txt_Level->text, "1");
    Run(1.5f);
    EXPECT_EQ(ui().txt_TimeForNextCoin->text, "Regen in : 28");
    EXPECT_GT(ui().slider_Level->maxValue, 0.0f);
}

TEST_F(GameHudTest, OnlyButtonsWithAPanelAreBuiltBesideTheAdverts) {
    // A set ignores order and column, so moving a button from one side to the other does not fail
    // the test. Children whose names do not end in "Button" are skipped.
    std::set<std::string> buttons;
    for (const char* column : {"LeftColumn", "RightColumn"}) {
        for (const GameObject* child : HudCanvas()->FindChild(column)->transform().children()) {
            if (child->name.ends_with("Button")) buttons.insert(child->name);
        }
    }
    EXPECT_EQ(buttons,
              (std::set<std::string>{"SettingsButton", "GiantCoinButton", "XPCoinButton", "FreeDollarButton",
                                     "BoostsButton", "CoinRulesButton", "CoinShopButton", "ShopButton",
                                     "FortuneWheelButton", "CabinetButton", "AchievementsButton", "GiftButton"}));
}

TEST_F(GameHudTest, TheSettingsButtonOpensThePopupAndTheTapDropsNoCoin) {
    const int coins = CoinsOnPlayfield();
    // Forgets the sounds of the start-up, so the count below covers this tap alone.
    audio.started.clear();
    TapElement(*HudCanvas()->FindChild("RightColumn"), "SettingsButton");
    GameObject* popup = ui().panel_Settings.Get();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(GameManager::Instance()->coins, 100) << "the interface took the press";
    EXPECT_EQ(CoinsOnPlayfield(), coins);
    EXPECT_EQ(Started("button click"), 1);

    // Gives the popup time to open before the controls on its card are tapped.
    Run(0.5f);
    GameObject& card = *popup->FindChild("Popup");
    TapElement(card, "Sound");
    // The switch must reach both the value the running game uses and the stored preference.
    EXPECT_EQ(DataManager::Instance()->soundValue, 0);
    EXPECT_EQ(Preferences::GetInt("Sound"), 0);
    EXPECT_FALSE(popup->GetComponent<Settings>()->soundOnTick->activeSelf());
    TapElement(card, "CloseButton");
    EXPECT_FALSE(popup->activeSelf());
    // Still the one click from opening the popup: neither the tap that turned sound off nor the
    // one on the close button added another.
    EXPECT_EQ(Started("button click"), 1) << "sound is off now";
}

TEST_F(GameHudTest, TheMusicPlaysFromAFirstRunAndTappedCoinsClinkOnLandingWhileTheBedIsSilent) {
    // No level-up drops its reward among the counted coins.
    PlayfabManager::Instance()->currentLevelData.clear();
    EXPECT_EQ(Started("background tune"), 1);
    Run(2.0f);
    EXPECT_EQ(Started("coin clink"), 0) << "the coins lying at start settle silently";
    // Projects a point of the playfield through the camera, so the tap lands on that spot wherever
    // it appears on the screen.
    const glm::vec3 spot = Camera::main()->WorldToScreenPoint({0.0f, 0.0f, 2.0f});
    // The ledger is read before the tap, so the checks count new coins and not those lying there
    // from the start.
    const std::int64_t made = CoinLedger::Instance()->coinsCreated;
    game.taps().Tap({spot.x, spot.y});
    Run(2.0f);
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, made + 1) << "the tap dropped a coin";
    EXPECT_EQ(Started("coin clink"), 1);

    // Set directly instead of through the settings popup. The ledger must still rise to two new
    // coins, which shows that the second tap did drop one and that the clink count stayed at one
    // because of the setting.
    DataManager::Instance()->soundValue = 0;
    game.taps().Tap({spot.x, spot.y});
    Run(2.0f);
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, made + 2);
    EXPECT_EQ(Started("coin clink"), 1) << "silent with sound off";
}

}  // namespace
