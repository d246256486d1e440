/*
 * Drives the gift from a stage table on the backend, through the controller's lock, to the link
 * that the popup hands to the opener. The controller works on its own copy of the stages, taken
 * half a second after the start, so a test must set the table before that moment. The first entry
 * in table order whose level is reached decides the link, and a table with no reached entry leaves
 * the gift locked. The tests check the lock first, then open the popup and claim, because the
 * popup shows its locked or its gift side according to the controller.
 */
#include <chrono>
#include <string>
#include <vector>

#include "ProgressionFixture.h"
#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/GiftController.h"
#include "progression/GiftPopup.h"
#include "support/RecordingUrlOpener.h"

namespace {

const std::string kLinkA = "https://lanternbay.example/gifts/a";
const std::string kLinkB = "https://lanternbay.example/gifts/b";
// The same two stages in both orders, since the choice follows the order of the table and not the
// height of the level: at level 10 kRising gives kLinkA, while kReversed gives kLinkB.
const std::vector<PlayfabSurpriseStages> kRising{{5, kLinkA}, {10, kLinkB}};
const std::vector<PlayfabSurpriseStages> kReversed{{10, kLinkB}, {5, kLinkA}};

// The gift controller and its popup over the progression's managers, with the lock visuals of the gift button;
// links go to a recording opener.
class GiftControllerTest : public ProgressionFixture {
protected:
    GiftControllerTest() {
        // Each row holds a level, its coins and the points it requires. The row of level 4 asks
        // for 250, so a gain of 250 from zero carries the player to level 5, where the first stage
        // of kRising lies.
        backend->currentLevelData = {{3, 50, 100}, {4, 60, 250}, {5, 70, 450}, {6, 80, 700}};
        gifts = scene.CreateObject("Gifts")->AddComponent<GiftController>();
        gifts->lockedObj = scene.CreateObject("LockedCover");
        gifts->lockImage = scene.CreateObject("LockBadge");
        // The level manager reaches the gift through this pointer, which is how a level-up can
        // lift the lock without waiting for a frame.
        levels->giftController = gifts;

        popup = AddClosedPopup<GiftPopup>("GiftPopup");
        GameObject* root = &popup->gameObject();
        popup->giftController = gifts;
        GameObject* locked = scene.CreateObject("LockedPopup", root);
        locked->AddComponent<RectTransform>();
        popup->lockedPopup = locked;
        popup->lockedText = scene.CreateObject("LockedText", locked)->AddComponent<Text>();
        GameObject* offer = scene.CreateObject("GiftCard", root);
        offer->AddComponent<RectTransform>();
        popup->giftPopup = offer;
        gifts->giftPopup = popup;
    }

    /// The scene starts with the player at `level`; the gift copies its stages half a second in.
    void StartAt(int level, const std::vector<PlayfabSurpriseStages>& stages) {
        // Has to come before the run below, because a table set after the half-second copy would
        // not reach the controller.
        backend->surpriseStages = stages;
        Frame();
        levels->currentLevel = level;
        // Brings the requirement in line with the level just written; otherwise a later gain would
        // be measured against the requirement of the start-up level.
        levels->GetLevelXP();
        // 36 frames, which is past the copy at half a second.
        Run(0.6f);
    }
    // True only while both lock visuals are active.
    bool LockShown() const { return gifts->lockedObj->activeSelf() && gifts->lockImage->activeSelf(); }
    bool PopupOpen() const { return popup->gameObject().activeSelf(); }

    RecordingUrlOpener opener;
    GiftController* gifts = nullptr;
    GiftPopup* popup = nullptr;
};

struct StageCase {
    const char* name;
    std::vector<PlayfabSurpriseStages> stages;
    int level;
    std::string claimed;  ///< empty: still locked
    // Read only for locked cases; the others leave it blank.
    const char* lockedMessage;
};

class GiftStages : public GiftControllerTest, public testing::WithParamInterface<StageCase> {};

TEST_P(GiftStages, TheFirstReachedStageInConfigurationOrderIsOffered) {
    const StageCase& c = GetParam();
    StartAt(c.level, c.stages);
    const bool locked = c.claimed.empty();
    EXPECT_EQ(gifts->isLocked, locked);
    EXPECT_EQ(LockShown(), locked);

    gifts->OpenGiftPopup();
    Frame();
    ASSERT_TRUE(PopupOpen());
    EXPECT_EQ(popup->lockedPopup->activeSelf(), locked);
    EXPECT_EQ(popup->giftPopup->activeSelf(), !locked);
    // A locked popup has no gift to claim, so the case ends with its message.
    if (locked) {
        EXPECT_EQ(popup->lockedText->text, c.lockedMessage);
        return;
    }
    popup->ClaimButton();
    // The whole list is compared, so a claim must pass on this one link and nothing after it.
    EXPECT_EQ(opener.ReceivedArguments(), (std::vector<std::string>{"1", c.claimed}));
    EXPECT_FALSE(PopupOpen());
}

// With kReversed at level 7 the entry for 10 is not reached and the one for 5 is, giving kLinkA.
// At level 3 neither is reached, and the message names the first entry, LEVEL 10, although 5 is
// nearer.
INSTANTIATE_TEST_SUITE_P(
    Levels, GiftStages,
    testing::Values(StageCase{"BelowTheFirstStage", kRising, 3, "", "Your surprise gift is available after \nLEVEL 5"},
                    StageCase{"OneBelowTheFirstStage", kRising, 4, "",
                              "Your surprise gift is available after \nLEVEL 5"},
                    StageCase{"AtTheFirstStage", kRising, 5, kLinkA, ""},
                    StageCase{"AtTheSecondStageTheFirstStaysChosen", kRising, 10, kLinkA, ""},
                    StageCase{"BeyondEveryStage", kRising, 12, kLinkA, ""},
                    StageCase{"ReversedBelowBothNamesTheFirstEntry", kReversed, 3, "",
                              "Your surprise gift is available after \nLEVEL 10"},
                    StageCase{"ReversedBetweenTheStages", kReversed, 7, kLinkA, ""},
                    StageCase{"ReversedAtTheFirstEntry", kReversed, 10, kLinkB, ""},
                    StageCase{"AnHttpLink",
                              {{2, "http://lanternbay.example/gifts/plain"}},
                              2,
                              "http://lanternbay.example/gifts/plain",
                              ""},
                    StageCase{"NoStagesConfigured", {}, 50, "", "Your surprise gift is not available yet"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GiftControllerTest, TheGiftIsLockedUntilTheStagesAreCopiedHalfASecondIn) {
    backend->surpriseStages = kRising;
    Frame();
    // Level 20 is beyond both stages, so the lock seen at 0.4 s can only come from the stages not
    // being copied yet.
    levels->currentLevel = 20;
    Run(0.4f);
    EXPECT_TRUE(gifts->isLocked);
    EXPECT_TRUE(LockShown());
    Run(0.2f);
    EXPECT_FALSE(gifts->isLocked);
    EXPECT_FALSE(LockShown());
}

TEST_F(GiftControllerTest, TheLevelUpThatReachesAStageUnlocksTheGiftAndTheClaimOpensItsLink) {
    StartAt(4, kRising);
    ASSERT_TRUE(gifts->isLocked);
    // No frame runs between this gain and the checks, so the unlocking must happen inside the
    // call.
    levels->AddLevelPoints(250);
    ASSERT_EQ(levels->currentLevel, 5);
    EXPECT_FALSE(gifts->isLocked);
    EXPECT_FALSE(LockShown());
    gifts->OpenGiftPopup();
    Frame();
    EXPECT_TRUE(popup->giftPopup->activeSelf());
    popup->ClaimButton();
    EXPECT_EQ(opener.ReceivedArguments(), (std::vector<std::string>{"1", kLinkA}));
}

struct LinkCase {
    const char* name;
    const char* url;
};

class RefusedLinks : public GiftControllerTest, public testing::WithParamInterface<LinkCase> {};

TEST_P(RefusedLinks, AreNotOpenedAndThePopupStillCloses) {
    // The stage is reached whatever its link, so the gift unlocks and the refusal has to come from
    // the claim itself.
    StartAt(5, {{5, GetParam().url}});
    ASSERT_FALSE(gifts->isLocked);
    gifts->OpenGiftPopup();
    Frame();
    popup->ClaimButton();
    EXPECT_FALSE(PopupOpen());
    // The 300 ms give an opener started by the claim time to show up before the list counts as
    // empty.
    EXPECT_TRUE(opener.ReceivedArguments(std::chrono::milliseconds(300)).empty()) << "nothing was started";
}

// NoScheme has a host without a scheme and NoHost an accepted scheme without a host, so a link
// needs both parts to be opened.
INSTANTIATE_TEST_SUITE_P(NotHttpOrHttps, RefusedLinks,
                         testing::Values(LinkCase{"Script", "javascript:alert(1)"},
                                         LinkCase{"LocalFile", "file:///etc/passwd"},
                                         LinkCase{"OtherScheme", "ftp://lanternbay.example/gift"},
                                         LinkCase{"NoScheme", "lanternbay.example/gift"},
                                         LinkCase{"NoHost", "https:///gift"},
                                         LinkCase{"AnOptionForTheOpener", "--help"}, LinkCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
