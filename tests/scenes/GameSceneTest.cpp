/*
 * Plays the whole game scene without a window, frame by frame, and checks what becomes of coins,
 * vehicles, taps, walls, level-ups and an oversized save. Each case calls Start first, because the
 * singletons it reads, such as GameManager and CoinLedger, belong to the opened scenes. Input goes
 * in as scripted taps or direct calls on the machine's objects, and game time advances through
 * Frame and Run. Results are read back from the object containers, the ledger and the coin
 * balance. Whatever the opening scenes must find, such as the audio device or a save file, has to
 * be in place before Start.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/Autoplayer.h"
#include "app/GameScenes.h"
#include "app/MachinePreview.h"
#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "machine/CoinParent.h"
#include "machine/CoinWall.h"
#include "machine/CoinWallController.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "machine/Mover.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataFileWriter.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/storage/AtomicFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/LevelCompletedPanel.h"
#include "progression/LevelManager.h"
#include "progression/LevelUpSign.h"
#include "progression/LevelUpSparkles.h"
#include "scenes/GameScene.h"
#include "support/GameHarness.h"
#include "ui/SoundManager.h"
#include "ui/UIManager.h"

namespace {

constexpr float kFrame = GameHarness::kFrame;

// The game as the headless app runs it: physics, tweens, scripted input, the start-up and game scenes,
// preferences in memory and the data file in a fresh folder (so every test is a first run).
class GameSceneTest : public testing::Test {
protected:
    // A coinCount of 0 gives an empty playfield, so a test can count its own coins from zero,
    // while -1 asks for the default bed. A failed ASSERT in here ends Start, not the test that
    // called it.
    void Start(int coinCount, std::int32_t openingBalance = 100) {
        GameSceneOptions options;
        options.coinCount = coinCount;
        options.openingBalance = openingBalance;
        game.StartScenes(options);
        Frame();  // the start-up scene opens the game scene at the end of its frame
        ASSERT_NE(GameManager::Instance(), nullptr);
        Frame();  // the game scene's start-up step
    }
    void Frame() { game.Frame(); }
    void Run(float seconds) { game.Run(seconds); }
    GameObject& Coins() { return *game.objects().coinContainer.Get(); }

    GameHarness game;
};

// Axis tilted more than 60 degrees from vertical: standing on its rim (a coin lying upside down is flat).
bool OnItsRim(const GameObject& coin) { return std::abs(coin.transform().up().y) < std::cos(glm::radians(60.0f)); }

// What went wrong with the objects on the playfield, seen at regular looks during play.
struct Escapes {
    // These count sightings, not objects: a coin that stays outside for three looks adds three.
    // The tests expect zero, so the difference matters only when reading a failure.
    int outsideCabinet = 0;
    int throughTheFloor = 0;
    int launched = 0;
    // Describes the earliest sighting of any kind; the three counters share it.
    std::string first;

    // Checks the direct children of the container as they are at this moment, so something that
    // goes wrong and is removed between two looks goes unseen. An object without a Rigidbody
    // counts as not rising.
    void Look(const Handle<GameObject>& container) {
        for (const GameObject* object : container->transform().children()) {
            const glm::vec3 at = object->transform().position();
            const Rigidbody* body = object->GetComponent<Rigidbody>();
            const float rising = body ? body->velocity().y : 0.0f;
            // Just above the playfield things rest, slide or tumble; nothing there should jump up.
            const bool overField = std::abs(at.x) < 2.6f && at.z > -2.5f && at.z < 6.6f && at.y > 0.0f && at.y < 1.5f;
            Note(outsideCabinet, !GameScene::InsideCabinet(at), *object, "escaped the cabinet");
            Note(throughTheFloor, GameScene::BelowPlayfield(at), *object, "fell through the floor");
            Note(launched, overField && rising > 3.0f, *object, "flew up");
        }
    }
    // The text is built only for a counter's first sighting, and only while `first` is empty. If a
    // coin has already escaped the cabinet, a later first launch raises `launched` to 1 but leaves
    // the earlier description standing.
    void Note(int& count, bool happened, const GameObject& object, const char* what) {
        if (!happened) return;
        if (count++ == 0 && first.empty()) {
            const glm::vec3 at = object.transform().position();
            first = object.tag + " " + what + " at " + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
                    std::to_string(at.z);
        }
    }
};

// Works like bookkeeping: after 150 seconds of forced activity, the number of objects made must
// equal those still present plus those paid plus those lost. The sampled looks catch objects that
// misbehave on the way but still end up in a valid place.
TEST_F(GameSceneTest, EveryCoinEverMadeIsOnThePlayfieldPaidOrLostAfterMinutesOfPlay) {
    Start(80, 100000);
    // Timed drops far more often than in play; both timers have already drawn their first interval.
    VehicleSpawner* vehicles = GameManager::Instance()->vehicle.Get();
    vehicles->minTimToSpawn = vehicles->timeToSpawnItem = 10.0f;
    vehicles->maxTimToSpawn = 20.0f;
    vehicles->maxVehiclesAllowed = 4;
    CoinParent* coinHandler = GameManager::Instance()->coinHandler.Get();
    coinHandler->minTimToSpawn = coinHandler->timeToSpawnDiffCoin = 8.0f;
    coinHandler->maxTimToSpawn = 12.0f;
    Autoplayer autoplayer(game.taps(), 2.0);
    Escapes escapes;
    for (int second = 0; second < 150; ++second) {
        // Every bonus action that moves the pile, several times over, on top of the timed power coins.
        if (second % 40 == 20) GameManager::Instance()->dozer->CoinShower();
        // The remainders spread the actions out but let some meet. Showers come at seconds 20, 60,
        // 100 and 140, shakes at 30, 80 and 130, walls at 10, 55, 100 and 145, so at second 100 a
        // shower, the walls and an XP coin arrive together.
        if (second % 50 == 30) coinHandler->ShakeCoins();
        if (second % 45 == 10) GameManager::Instance()->coinWall->ActivateWalls();
        if (second % 30 == 15) coinHandler->SpawnBigCoin();
        if (second % 60 == 40) coinHandler->SpawnXPCoin();
        for (int frame = 0; frame < 60; ++frame) {
            // Runs before the frame so that a tap it scripts is there for that frame to read.
            autoplayer.BeforeFrame(kFrame);
            Frame();
            // Six looks per 60 frames, 900 over the whole run, taken after the frame so they see
            // its finished positions.
            if (frame % 10 == 0) {
                escapes.Look(game.objects().coinContainer);
                escapes.Look(game.objects().vehicleContainer);
            }
        }
    }
    const CoinLedger& ledger = *CoinLedger::Instance();
    const MachineCensus census = TakeCensus(game.objects());
    // Checked beside the sums below because two errors could cancel out there: one coin counted
    // twice and another vanished would still balance.
    EXPECT_EQ(ledger.handledTwice, 0) << "no object was taken by two collectors";
    // For example, 500 coins made must split into something like 200 on the field, 250 paid and 50
    // lost; a coin that disappears without reaching a collector breaks the equality.
    EXPECT_EQ(census.coinsCreated, census.coinsOnPlayfield + census.coinsPaid + census.coinsLost);
    EXPECT_EQ(ledger.vehiclesCreated, census.vehiclesOnPlayfield + ledger.vehiclesPaid + ledger.vehiclesLost);
    EXPECT_GT(census.coinsPaid, 100) << "the pusher shoves coins over the front edge";
    EXPECT_GT(census.coinsLost, 0) << "and some over the sides";
    EXPECT_LT(census.coinsLost, census.coinsPaid) << "most go to the front";
    EXPECT_GT(ledger.vehiclesCreated, 3);
    EXPECT_EQ(escapes.outsideCabinet, 0) << escapes.first;
    EXPECT_EQ(escapes.throughTheFloor, 0) << escapes.first;
    EXPECT_EQ(escapes.launched, 0) << escapes.first;
    // Coins may lean on a side wall; anywhere else, after minutes of shoving they lie flat, on either face.
    int onTheField = 0;
    int onRim = 0;
    for (const GameObject* coin : Coins().transform().children()) {
        const glm::vec3 at = coin->transform().position();
        // A coin moving faster than 1 unit per second, or already below the surface, may be
        // tumbling, so its tilt says nothing about how coins come to rest.
        const bool falling = glm::length(coin->GetComponent<Rigidbody>()->velocity()) > 1.0f || at.y < 0.0f;
        if (falling || std::abs(at.x) > 2.35f) continue;
        ++onTheField;
        onRim += OnItsRim(*coin) ? 1 : 0;
    }
    EXPECT_GT(onTheField, 100);
    // Integer division rounds the allowance down: 250 coins allow 2 on their rims, 199 allow 1.
    // The check above keeps the allowance from reaching zero.
    EXPECT_LE(onRim, onTheField / 100);
}

TEST_F(GameSceneTest, DefaultBedSettlesFlatWithNothingThroughTheFloor) {
    Start(-1);
    Run(8.0f);
    int onRim = 0;
    int count = 0;
    for (const GameObject* coin : Coins().transform().children()) {
        ++count;
        onRim += OnItsRim(*coin) ? 1 : 0;
        EXPECT_FALSE(GameScene::BelowPlayfield(coin->transform().position()));
    }
    // The pusher is already running while the bed settles, so coins that have left by either way
    // are added back before comparing with the size of the bed.
    EXPECT_GE(count + CoinLedger::Instance()->coinsPaid + CoinLedger::Instance()->coinsLost,
              GameScene::kDefaultBedCoins);
    EXPECT_LE(onRim, count / 100) << "at most 1% of the coins on their rims";
}

TEST_F(GameSceneTest, PusherRunsFromTheStartOfTheSceneBetweenItsEnds) {
    Start(0);
    GameObject* pusher = game.objects().pusher.Get();
    EXPECT_TRUE(pusher->activeSelf()) << "first run: no snapshot to wait for";
    const Mover* mover = pusher->GetComponent<Mover>();
    // Starting beyond any real position makes the first frame set both extremes.
    float lowest = 1e9f;
    float highest = -1e9f;
    // Watches for 2 / speed seconds, converted to frames. At a speed of 0.5 that would be 4
    // seconds; a faster pusher is watched for less time.
    for (int i = 0; i < static_cast<int>(2.0f / mover->speed / kFrame); ++i) {
        Frame();
        lowest = std::min(lowest, pusher->transform().position().z);
        highest = std::max(highest, pusher->transform().position().z);
    }
    // pos2 is the end with the smaller z and pos1 the one with the larger, so swapping them fails
    // here even if the stroke keeps its length.
    EXPECT_NEAR(lowest, mover->pos2.z, 0.02f);
    EXPECT_NEAR(highest, mover->pos1.z, 0.02f);
}

// `name` becomes the suffix of the generated test's name, so it must be unique and made of letters
// and digits; `spot` is a point in the world, not on the screen.
struct CornerCase {
    const char* name;
    glm::vec3 spot;
};

// Adds the parameter to the existing fixture, so Start, Coins and the harness work unchanged in
// parameterised tests.
class TapCorners : public GameSceneTest, public testing::WithParamInterface<CornerCase> {};

// A round trip: the spot is projected to a pixel, the pixel is tapped, and the coin must appear
// where the spot was. An error in either direction of the camera's mapping moves the coin.
TEST_P(TapCorners, CameraSeesTheDropAreaAndATapThereDropsACoinOnTheSpot) {
    Start(0);
    const Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    const glm::vec3 screen = camera->WorldToScreenPoint(GetParam().spot);
    // A point behind the camera could still give x and y within the screen, so the depth is
    // checked too.
    EXPECT_GT(screen.z, 0.0f);
    EXPECT_GE(screen.x, 0.0f);
    EXPECT_LE(screen.x, static_cast<float>(Screen::width()));
    EXPECT_GE(screen.y, 0.0f);
    EXPECT_LE(screen.y, static_cast<float>(Screen::height()));
    const std::int32_t before = GameManager::Instance()->coins;
    game.taps().Tap({screen.x, screen.y});
    Frame();
    ASSERT_EQ(Coins().transform().childCount(), 1);
    const glm::vec3 placed = Coins().transform().GetChild(0)->transform().position();
    // Drops are held within 2.3 either side and 6.2 to the front: the spot (2.5, 6.5) must give a
    // coin at (2.3, 6.2), while the other corners come back unchanged.
    EXPECT_NEAR(placed.x, std::clamp(GetParam().spot.x, -2.3f, 2.3f), 0.05f);
    EXPECT_NEAR(placed.z, std::min(GetParam().spot.z, 6.2f), 0.05f);
    EXPECT_EQ(GameManager::Instance()->coins, before - 1);
}

INSTANTIATE_TEST_SUITE_P(DropArea, TapCorners,
                         // At the back the pusher's top is the surface a tap meets.
                         testing::Values(CornerCase{"BackLeft", {-2.3f, 0.605f, -2.0f}},
                                         CornerCase{"BackRight", {2.3f, 0.605f, -2.0f}},
                                         CornerCase{"FrontLeft", {-2.3f, 0, 6.2f}},
                                         CornerCase{"FrontRight", {2.3f, 0, 6.2f}},
                                         CornerCase{"PastTheFrontClamps", {2.5f, 0, 6.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameSceneTest, PressOnAPanelOverThePlayfieldDropsNothingWhilePressesBesideItDropACoin) {
    Start(0);
    const Camera* camera = Camera::main();
    const glm::vec3 under = camera->WorldToScreenPoint({0, 0, 3.0f});
    const glm::vec3 beside = camera->WorldToScreenPoint({0, 0, 5.5f});
    // A popup of the game scene's interface lying over the middle of the playfield (canvas units are two pixels).
    GameObject* canvasObject = game.engine().scene().CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvasObject->AddComponent<Canvas>();
    GameObject* popup = game.engine().scene().CreateObject("Popup", canvasObject);
    auto* rect = popup->AddComponent<RectTransform>();
    // Doubling turns pixels into canvas units, and subtracting half of the 1080 by 1920 canvas
    // measures from its centre. Pixel (270, 480) becomes (540, 960) and then (0, 0).
    rect->anchoredPosition = glm::vec2(under.x, under.y) * 2.0f - glm::vec2(540.0f, 960.0f);
    rect->sizeDelta = {600.0f, 120.0f};
    popup->AddComponent<UiImage>();
    // The popup is 120 units high, which is 60 pixels, so it reaches 30 pixels above and below
    // `under`; a gap of more than 60 clears it.
    ASSERT_GT(std::abs(beside.y - under.y), 60.0f) << "the second press lies outside the popup";

    game.taps().Tap({under.x, under.y});
    Frame();
    EXPECT_EQ(Coins().transform().childCount(), 0);
    EXPECT_EQ(GameManager::Instance()->coins, 100);
    game.taps().Tap({beside.x, beside.y});
    Frame();
    EXPECT_EQ(Coins().transform().childCount(), 1);
    EXPECT_EQ(GameManager::Instance()->coins, 99);
}

TEST_F(GameSceneTest, PreviewRaisesTheWallsAndStartsOneFreeShowerAtItsSeconds) {
    Start(0);
    MachinePreview* preview = game.engine().scene().CreateObject("Preview")->AddComponent<MachinePreview>();
    preview->wallsAt = 0.5;
    preview->showerAt = 1.0;
    const std::vector<Handle<CoinWall>>& walls = GameManager::Instance()->coinWall->all_CoinWalls;
    Run(0.4f);
    // The looks fall at 0.4 and 0.6 seconds, either side of wallsAt and both before showerAt, so
    // the walls must rise on their own with no coin made yet.
    EXPECT_FALSE(walls.front()->gameObject().activeSelf());
    Run(0.2f);
    EXPECT_TRUE(walls.front()->gameObject().activeSelf());
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, 0);
    Run(2.0f);
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, 15);
    // Leaves time for a second shower to show itself; the balance below proves that the 15 coins
    // cost nothing.
    Run(3.0f);
    EXPECT_EQ(CoinLedger::Instance()->coinsCreated, 15) << "once";
    EXPECT_EQ(GameManager::Instance()->coins, 100);
}

TEST_F(GameSceneTest, RaisedWallsCloseTheGuttersUntilTheySink) {
    Start(0);
    CoinWallController* walls = GameManager::Instance()->coinWall.Get();
    ASSERT_EQ(walls->all_CoinWalls.size(), 2u);
    walls->ActivateWalls();
    Run(2.0f);
    // Coins sliding off both sides are held back while the walls are up.
    GameObject* coinTemplate = GameManager::Instance()->dozer->coin.Get();
    // Five coins a side, at z from 4.6 to 6.2, start at 2.2 from the middle and move outwards at 3
    // units per second. They join the coin container like any dropped coin.
    for (const float side : {-1.0f, 1.0f}) {
        for (int i = 0; i < 5; ++i) {
            GameObject* coin = game.engine().scene().Instantiate(*coinTemplate, {side * 2.2f, 0.1f, 4.6f + 0.4f * i},
                                                                 coinTemplate->transform().rotation(), &Coins());
            coin->GetComponent<Rigidbody>()->SetVelocity({side * 3.0f, 0, 0});
        }
    }
    Run(3.0f);
    EXPECT_EQ(CoinLedger::Instance()->coinsLost, 0);
    // By now 13 seconds have passed since ActivateWalls, by which time both walls must be inactive
    // again.
    Run(8.0f);
    for (const Handle<CoinWall>& wall : walls->all_CoinWalls) EXPECT_FALSE(wall->gameObject().activeSelf());
}

// The shipped tables are in play from the first frame; a level-up shows its sign over the interface and its
// sparks in the machine and plays the fanfare, and 3 seconds later the scene's own panel offers the level's
// reward, paid by its Collect button with a click.
TEST_F(GameSceneTest, ALevelUpCelebratesAndTheScenesPanelPaysTheShippedReward) {
    SilentAudioDevice audio;
    // Installed before the scenes open and removed at the end of the test: `audio` is a local and
    // is destroyed before the fixture's harness, which must not be left with a device that is
    // gone.
    Audio::Install(audio);
    Start(0);
    LevelManager* levels = LevelManager::Instance();
    const std::vector<PlayfabLevelData>& table = PlayfabManager::Instance()->currentLevelData;
    ASSERT_FALSE(table.empty()) << "the game plays by the shipped level table";
    EXPECT_EQ(levels->pointsToRequireNextLevel, table.front().XP);
    LevelCompletedPanel* panel = UIManager::Instance()->panel_levelCompleted.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    SoundManager* sound = SoundManager::Instance();

    levels->AddLevelPoints(table.front().XP);
    ASSERT_EQ(levels->currentLevel, 2);
    EXPECT_TRUE(sound->audio_levelUp->isPlaying());
    // Takes the last child because a new sign is added behind whatever the parent already holds.
    GameObject* sign = levels->uiParent->transform().GetChild(levels->uiParent->transform().childCount() - 1);
    ASSERT_NE(sign->GetComponent<LevelUpSign>(), nullptr);
    GameObject* sparks = game.engine().scene().Find("LevelUpEffect");
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->GetComponent<LevelUpSparkles>(), nullptr);
    const glm::vec3 origin = sparks->transform().position();
    EXPECT_TRUE(GameScene::InsideCabinet(origin));
    Run(0.5f);
    EXPECT_NE(sign->GetComponentInChildren<Text>()->text.find("Level 2"), std::string::npos);
    EXPECT_GT(sparks->transform().GetChild(0)->transform().position().y, origin.y) << "the sparks rise";

    // Together with the half second above this makes 3.1 seconds, just past the panel's delay.
    Run(2.6f);
    ASSERT_TRUE(panel->gameObject().activeSelf());
    EXPECT_EQ(panel->amount, table.front().Reward);
    const std::int32_t before = GameManager::Instance()->coins;
    Button* collect = panel->gameObject().FindChild("Popup")->FindChild("PrimaryButton")->GetComponent<Button>();
    collect->Click();
    EXPECT_TRUE(sound->audio_Button->isPlaying());
    EXPECT_EQ(GameManager::Instance()->coins, before + table.front().Reward);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    Audio::Uninstall(audio);
}

// A save holding more than a playfield takes is refused like a damaged one: kept aside, and the game plays on
// its default bed instead of stalling under thousands of coins.
TEST_F(GameSceneTest, ASavePastThePlayfieldCapsIsKeptAsideAndTheDefaultBedPlays) {
    DozerData crowded;
    crowded.coins = 20000;
    crowded.list_CoinPositions.assign(20000, "0 1 0");
    const std::filesystem::path file = DataFolder::Path() / "DozerData.dat";
    // Has to be written before Start, since the save is read while the scenes open.
    ASSERT_TRUE(AtomicFile::Write(file, DataFileWriter::Encode(crowded)).ok());
    Start(300);
    ASSERT_LT(Coins().transform().childCount(), 1000u) << "the crowded save was restored";
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".bad"));
    Run(12.0f);
    EXPECT_TRUE(game.objects().pusher->activeSelf()) << "the pusher runs";
}

}  // namespace
