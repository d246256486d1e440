/*
 * Plays the assembled game scene through simulated taps and checks what the player would find: the
 * vehicle cabinet, the achievement list, the gift popup and an autoplay run. CollectionGame builds
 * the scene with an event recorder in place, and the tests reach the live objects through the
 * singletons the scene has created, so a game must exist before they are used. State is often set
 * straight on those singletons, then a button is tapped and the panel it opens is read. The last
 * test measures both gift cards on two screen shapes with Box, which gathers the extent of a whole
 * object tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "analytics/SingularManager.h"
#include "app/Autoplayer.h"
#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "machine/GameManager.h"
#include "machine/VehicleSpawner.h"
#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MeshPicture.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/Achievement.h"
#include "progression/AchievementPopup.h"
#include "progression/GiftController.h"
#include "progression/GiftPopup.h"
#include "progression/LevelManager.h"
#include "progression/VehicleCabinet.h"
#include "scenes/PageFlipper.h"
#include "scenes/ScreenLayout.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"
#include "support/RecordingUrlOpener.h"
#include "ui/UIManager.h"

namespace {

// The real game scene on a 540x960 screen with the event facade the app makes before it, reporting into a
// recorder. A test may run it for a player who played before, as a restart.
class CollectionGame {
public:
    // A null `returning` starts a fresh player, otherwise the harness is built from the given
    // SavedPlayer; both use seed 11. The recorder and the event facade are added before
    // StartScenes, so events raised while the scenes open are recorded too.
    explicit CollectionGame(SavedPlayer* returning = nullptr)
        : game(returning ? std::make_unique<GameHarness>(*returning, 11u) : std::make_unique<GameHarness>(11u)) {
        // The engine owns the recorder; this pointer is good for as long as `game` lives.
        analytics = &game->engine().AddSystem(std::make_unique<RecordingAnalytics>());
        game->engine().scene().CreateObject("Services")->AddComponent<SingularManager>();
        GameSceneOptions options;
        options.coinCount = 0;  // nothing spills into the trough, so nothing is collected behind the test's back
        game->StartScenes(options);
        game->Frame();    // the start-up scene opens the game scene
        game->Frame();    // the game scene's start-up steps
        game->Run(1.0f);  // the HUD's columns have slid in
    }

    Scene& scene() { return game->engine().scene(); }
    UIManager& ui() { return *UIManager::Instance(); }
    /// A button of the HUD's side columns.
    GameObject& SideButton(const char* name) {
        // The left column is searched before the right, and the first match wins.
        for (const char* column : {"LeftColumn", "RightColumn"}) {
            if (GameObject* button = scene().Find("HudCanvas")->FindChild(column)->FindChild(name)) return *button;
        }
        // The function returns a reference, so a fatal ASSERT cannot be used here. The failure is
        // recorded and the canvas is returned, which lets the test run on with a valid object.
        ADD_FAILURE() << name << " is not in the HUD";
        return *scene().Find("HudCanvas");
    }
    void Run(float seconds) { game->Run(seconds); }

    /// Taps the middle of `object`, as a player's finger would.
    void Tap(const GameObject& object) {
        // Corners 0 and 2 are opposite each other, so their average is the centre in canvas units,
        // and the scale factor turns that into screen pixels. With corners (100, 200) and (140,
        // 260) and a scale of 2 the tap lands at (240, 460).
        const auto corners = object.GetComponent<RectTransform>()->CanvasCorners();
        const float scale = object.GetComponentInParent<Canvas>()->scaleFactor();
        game->taps().Tap((corners[0] + corners[2]) * 0.5f * scale);
        // One frame runs here so that the tap has been handled on return and a test can check its
        // effect at once.
        game->Frame();
    }
    void Tap(const GameObject& parent, const char* child) {
        const GameObject* object = parent.FindChild(child);
        // A failed ASSERT leaves this helper only; the calling test carries on without the tap.
        ASSERT_NE(object, nullptr) << child;
        Tap(*object);
    }

    std::unique_ptr<GameHarness> game;
    RecordingAnalytics* analytics = nullptr;
};

// Searches depth first: a child's name is compared before its own subtree is entered, and the next
// sibling comes after that subtree. The root itself is not compared, and null means no match at
// any depth.
GameObject* Descendant(const GameObject& root, const char* name) {
    for (GameObject* child : root.transform().children()) {
        if (child->name == name) return child;
        if (GameObject* found = Descendant(*child, name)) return found;
    }
    return nullptr;
}

TEST(CollectionScenery, TheCabinetButtonOpensTheCabinetWithTheCollectedToysUncoveredAndPagedInTwelves) {
    CollectionGame game;
    // Three toys out of 41, the first and last indices among them, so the ends of the collection
    // are covered. They are added before the cabinet is opened.
    for (const int vehicle : {0, 5, 40}) DataManager::Instance()->CheckAndAddCar(vehicle);
    game.Tap(game.SideButton("CabinetButton"));
    GameObject* panel = game.ui().panel_Cabinet.Get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeSelf());
    const VehicleCabinet& cabinet = *panel->GetComponent<VehicleCabinet>();
    EXPECT_EQ(cabinet.txt_VehiclesUnlocked->text, "3/41");

    const VehicleSpawner& spawner = *game.scene().FindObjectOfType<VehicleSpawner>();
    // Lock panels and vehicles are matched by index. The loop below reads both lists with the same
    // `i`, so a difference in length has to stop the test here.
    ASSERT_EQ(cabinet.all_LockPanels.size(), spawner.all_Vehicles.size());
    for (std::size_t i = 0; i < cabinet.all_LockPanels.size(); ++i) {
        SCOPED_TRACE(i);
        const GameObject& lock = *cabinet.all_LockPanels[i].Get();
        EXPECT_EQ(lock.activeSelf(), i != 0 && i != 5 && i != 40);
        // The picture under it is drawn from the toy's own mesh in its own paint.
        const MeshPicture* picture = lock.transform().parent()->FindChild("Picture")->GetComponent<MeshPicture>();
        const MeshRenderer* toy = spawner.all_Vehicles[i]->GetComponent<MeshRenderer>();
        EXPECT_EQ(picture->mesh, toy->mesh);
        EXPECT_EQ(picture->material.color, toy->material.color);
    }

    const MeshPicture& first =
        *cabinet.all_LockPanels[0]->transform().parent()->FindChild("Picture")->GetComponent<MeshPicture>();
    // The picture is drawn by a direct call at a fixed size, so the pixel count below does not
    // depend on the layout.
    first.DrawPicture({142, 95});
    ASSERT_NE(first.picture(), nullptr);
    const std::vector<std::uint8_t>& pixels = first.picture()->pixels();
    int opaque = 0;
    // A pixel takes four bytes with alpha last, so the loop visits bytes 3, 7, 11 and so on. The
    // picture has 142 * 95 = 13490 pixels, and more than a fifth of them, 2698, must be fully
    // opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) opaque += pixels[i] == 255;
    EXPECT_GT(opaque, 142 * 95 / 5) << "the toy fills a good part of its picture";

    const PageFlipper& pager = *panel->FindChild("Popup")->GetComponent<PageFlipper>();
    // 41 toys in twelves make 12 + 12 + 12 + 5, hence four pages. The ASSERT also guards the reads
    // of pages[3] below.
    ASSERT_EQ(pager.pages.size(), 4u);
    EXPECT_TRUE(pager.pages[0]->activeSelf());
    GameObject& card = *panel->FindChild("Popup");
    // Three taps go from page 0 to page 3; the fourth tries to go past the end and must change
    // nothing.
    for (int flip = 0; flip < 4; ++flip) game.Tap(card, "NextPage");
    EXPECT_EQ(pager.currentPage(), 3) << "the last page; the next button stops there";
    EXPECT_TRUE(pager.pages[3]->activeSelf());
    EXPECT_FALSE(pager.pages[0]->activeSelf());
    EXPECT_EQ(pager.pages[3]->transform().childCount(), 41u - 36u);
    EXPECT_FALSE(pager.nextButton->interactable);
    EXPECT_EQ(pager.pageLabel->text, "4 / 4");

    game.Tap(card, "CloseButton");
    EXPECT_FALSE(panel->activeSelf());
}

// `saved` outlives both passes of the loop, while each pass builds and destroys its own game. The
// second pass therefore starts from what the first one left behind.
TEST(CollectionScenery, TheTwelveShippedAchievementsReportAnUnlockOnceAcrossARestart) {
    SavedPlayer saved;
    const std::array<const char*, 12> titles{
        "First Find", "Pocket Fleet", "Parking Lot",     "Toy Garage",   "Showroom",        "Road Trip",
        "Convoy",     "Rush Hour",    "Harbour Traffic", "Depot Master", "Almost Complete", "Lantern Bay Legend"};
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after the restart" : "first run");
        CollectionGame game(&saved);
        // The toy is collected in the first run alone. After the restart the first achievement
        // must still be unlocked, which needs the toy to come back from the saved data.
        if (!restarted) DataManager::Instance()->CheckAndAddCar(3);
        // What the backend reports: enough for the first achievement of every tier, short of the second.
        PlayfabManager::Instance()->playerCoins = 1000;
        PlayfabManager::Instance()->playerLevel = 4;
        game.Tap(game.SideButton("AchievementsButton"));
        GameObject* panel = game.ui().panel_Achievements.Get();
        ASSERT_TRUE(panel && panel->activeSelf());
        const AchievementPopup& popup = *panel->GetComponent<AchievementPopup>();
        // The loop below indexes the popup's entries, the backend's rows and the titles together,
        // so both sizes are settled first.
        ASSERT_EQ(popup.achievements.size(), titles.size());
        const auto& rows = PlayfabManager::Instance()->currentAchievements;
        ASSERT_EQ(rows.size(), titles.size()) << "one entry for each row of the shipped tables";
        for (std::size_t i = 0; i < titles.size(); ++i) {
            const Achievement& entry = *popup.achievements[i].Get();
            EXPECT_EQ(entry.achievementText->text, titles[i]);
            EXPECT_EQ(entry.achievementIndex, rows[i].Achievement);
            EXPECT_EQ(entry.lockObject->activeSelf(), i != 0) << titles[i];
        }
        const std::vector<std::string> expected =
            restarted ? std::vector<std::string>{} : std::vector<std::string>{"Achievement_1_Unlocked_lanternbay"};
        std::vector<std::string> reports;
        // Collecting a toy reports an event of its own, so the recorder holds more than unlocks.
        // Filtering by prefix keeps the comparison to achievement events, in the order they came.
        std::copy_if(game.analytics->events.begin(), game.analytics->events.end(), std::back_inserter(reports),
                     [](const std::string& name) { return name.starts_with("Achievement_"); });
        EXPECT_EQ(reports, expected);
    }
}

TEST(CollectionScenery, TheGiftButtonCarriesItsLockUntilTheFirstShippedStageAndTheClaimOpensItsLink) {
    // Declared before the game, so it is there while the game is built and is destroyed after it.
    RecordingUrlOpener opener;
    CollectionGame game;
    GameObject* button = &game.SideButton("GiftButton");
    GameObject* cover = Descendant(*button, "LockedVeil");
    GameObject* badge = Descendant(*button, "LockBadge");
    ASSERT_TRUE(cover && badge);
    game.Run(0.6f);  // the stages are copied and checked
    EXPECT_TRUE(cover->activeSelf());
    EXPECT_TRUE(badge->activeSelf());

    const auto& stages = PlayfabManager::Instance()->surpriseStages;
    ASSERT_FALSE(stages.empty());
    game.Tap(*button);
    GiftPopup& popup = *GiftController::Instance()->giftPopup.Get();
    ASSERT_TRUE(popup.gameObject().activeSelf());
    EXPECT_TRUE(popup.lockedPopup->activeSelf());
    EXPECT_FALSE(popup.giftPopup->activeSelf());
    // The expected level is read from the stage table, so the test follows the table when its
    // first level changes.
    EXPECT_EQ(popup.lockedText->text,
              "Your surprise gift is available after \nLEVEL " + std::to_string(stages.front().level));
    game.Run(0.5f);  // grown to its size
    game.Tap(*popup.lockedPopup.Get(), "PrimaryButton");
    EXPECT_FALSE(popup.gameObject().activeSelf());

    // The level-up that reaches the first stage checks the gift again.
    LevelManager::Instance()->currentLevel = stages.front().level;
    // The level was written straight into the field rather than earned with points, so the test
    // has to ask for the check itself before it looks at the veil and the badge.
    GiftController::Instance()->CheckStatus();
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_FALSE(badge->activeSelf());
    game.Tap(*button);
    EXPECT_TRUE(popup.giftPopup->activeSelf());
    game.Run(0.5f);
    game.Tap(*popup.giftPopup.Get(), "PrimaryButton");
    EXPECT_EQ(opener.ReceivedArguments(), (std::vector<std::string>{"1", stages.front().url}));
    EXPECT_FALSE(popup.gameObject().activeSelf());
}

TEST(CollectionScenery, AutoplayTapsTheMachineAndNeverTheButtonsOfThePanelsOverIt) {
    CollectionGame game;
    LevelManager::Instance()->pointsToRequireNextLevel = 1000000;  // no level-completed panel in the way
    GameManager::Instance()->coins = 100000;
    const std::int64_t coinsBefore = CoinLedger::Instance()->coinsCreated;
    // The autoplayer feeds the same scripted taps the game reads. Six taps a second over the 60
    // seconds below give the 360 taps named in the last check.
    Autoplayer autoplayer(game.game->taps(), 6.0);
    const std::array<GameObject*, 3> panels{game.ui().panel_Cabinet.Get(), game.ui().panel_Achievements.Get(),
                                            &GiftController::Instance()->giftPopup->gameObject()};
    for (int frame = 0; frame < 60 * 60; ++frame) {
        // Has to come before Frame, so that a tap made now is there for this frame to read.
        autoplayer.BeforeFrame(GameHarness::kFrame);
        game.game->Frame();
        // Looked at after each frame, because a panel that opened and closed again during the run
        // would escape a single check at the end.
        for (const GameObject* panel : panels)
            ASSERT_FALSE(panel->activeSelf()) << panel->name << " at frame " << frame;
    }
    // The ledger is compared with its value before the run, so coins created earlier do not count.
    // At least 341 new coins are needed, which leaves room for 19 of the 360 taps to drop none.
    EXPECT_GT(CoinLedger::Instance()->coinsCreated - coinsBefore, 340) << "nearly every one of 360 taps dropped a coin";
}

// The canvas rectangle of an element and everything under it.
struct Box {
    // The limits start the wrong way round, so the first corner added replaces both of them.
    glm::vec2 low{1e9f};
    glm::vec2 high{-1e9f};

    // Hidden objects are measured as well, since activeSelf is not consulted; that is how the card
    // not on show can be checked. An object without a RectTransform adds nothing itself, but its
    // children are still visited.
    void Add(const GameObject& object) {
        if (const RectTransform* element = object.GetComponent<RectTransform>()) {
            for (const glm::vec2 corner : element->CanvasCorners()) {
                low = glm::min(low, corner);
                high = glm::max(high, corner);
            }
        }
        for (const GameObject* child : object.transform().children()) Add(*child);
    }
};

// The name becomes the end of the test's name, so it must be unique in the list and use only
// letters, digits and underscores.
struct ScreenCase {
    const char* name;
    int width;
    int height;
};

class GiftCards : public testing::TestWithParam<ScreenCase> {};

// Only one of the gift's two cards shows at a time; both keep to the popup area.
TEST_P(GiftCards, BothStayInThePopupArea) {
    CollectionGame game;
    // The size changes after the scene is built, and no frame runs before the canvas and cards are
    // read.
    Screen::SetSize(GetParam().width, GetParam().height);
    const glm::vec2 canvas = game.scene().Find("PopupCanvas")->GetComponent<Canvas>()->size();
    const GiftPopup& gift = *GiftController::Instance()->giftPopup.Get();
    for (const GameObject* card : {gift.giftPopup.Get(), gift.lockedPopup.Get()}) {
        SCOPED_TRACE(card->name);
        Box box;
        box.Add(*card);
        // Canvas y grows upwards while the popup area is given as distances from the top edge, so
        // both limits are subtracted from the height. On a canvas 960 high, a distance of 100
        // would mean y = 860.
        EXPECT_LE(box.high.y, canvas.y - ScreenLayout::kPopupAreaTop);
        EXPECT_GE(box.low.y, canvas.y - ScreenLayout::kPopupAreaBottom);
        EXPECT_GE(box.low.x, ScreenLayout::kEdgeMargin);
        EXPECT_LE(box.high.x, canvas.x - ScreenLayout::kEdgeMargin);
    }
    // The screen size is shared by the whole process, so it is put back for later tests. The
    // checks above are EXPECTs, so this line is reached even when one fails.
    Screen::SetSize(540, 960);
}

// One portrait and one landscape screen; the generator makes test names that end in /Phone and
// /Wide.
INSTANTIATE_TEST_SUITE_P(Screens, GiftCards,
                         testing::Values(ScreenCase{"Phone", 540, 960}, ScreenCase{"Wide", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
