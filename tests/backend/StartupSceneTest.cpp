/*
 * Plays the start-up scene against scripted replies to the login, the title data and two inventory
 * reads, one for the balances and one for the level. Scene 1 stands in for the game and only
 * counts its builds, so a test sees when start-up has finished by looking at that count. The game
 * scene needs both a full loading bar and the replies, while a failed or overdue reply has to show
 * the retry instead. Replies must be given in the order the manager asks for them, and time moves
 * only through the frames a test runs. The last test leaves the start-up scene out and times the
 * loader alone.
 */
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "backend/BackendFixture.h"
#include "backend/Loader.h"
#include "backend/Loading.h"
#include "backend/VersionChecker.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "scenes/StartupScene.h"

namespace {

// The real start-up scene against the scripted client; scene 1 only notes when it is built.
class StartupSceneTest : public BackendFixture {
protected:
    StartupSceneTest() { engine.AddSystem(std::make_unique<TweenSystem>()); }

    void OpenStartup() {
        // Scene 1 has to be registered before the start-up scene runs, as that scene ends by
        // loading it. The time is noted on the engine clock, the same one the tests read at
        // launch.
        engine.RegisterScene(1, [this](Scene&) {
            ++gameSceneBuilds;
            gameSceneOpenedAt = Time::time();
        });
        StartupSceneOptions options;
        // The version-check cases are measured against this value: title data naming 1.0.3 matches
        // it, while 1.0.2 and 1.0.4 bring up the prompt.
        options.version = "1.0.3";
        Open([options](Scene& scene) { StartupScene::Build(scene, options); });
    }
    // Leaves the level read as the one open inventory request, so the next GetUserInventory answer
    // or failure a test gives is the level's. With these numbers the player ends up with 120
    // coins.
    void AnswerAllButTheLevel() {
        Answer("LoginWithCustomID", LoginWithCountry("US"));
        Answer("GetTitleData", TitleData());
        Answer("GetUserInventory", Inventory(120, 6, 4));
    }
    GameObject* Find(const char* name) { return engine.scene().Find(name); }
    void Click(const char* name) {
        GameObject* object = Find(name);
        // A fatal assertion leaves only this helper, not the calling test, which goes on without
        // the click.
        ASSERT_NE(object, nullptr) << name;
        object->GetComponent<Button>()->Click();
    }

    int gameSceneBuilds = 0;
    // Empty until scene 1 is built, so tests first assert the build count and only then read the
    // value.
    std::optional<double> gameSceneOpenedAt;
};

TEST_F(StartupSceneTest, TheGameSceneOpensOnceTheBarIsFullAndTheLevelIsIn) {
    struct Case {
        float levelReplyAt;
        double opensAt;
    };
    // The later of the two conditions decides. A level at 1 s still waits for the bar, full at 3
    // s, and a level at 5 s finds the bar long full and opens the scene at once.
    for (const Case c : {Case{1.0f, 3.0}, Case{5.0f, 5.0}}) {
        SCOPED_TRACE(c.levelReplyAt);
        gameSceneBuilds = 0;
        gameSceneOpenedAt.reset();
        // The clock runs on from one case to the next, so opening times are taken relative to this
        // launch.
        const double launched = Time::time();
        OpenStartup();
        AnswerAllButTheLevel();
        // Stops one frame short of the reply. In the 5 s case the bar has then been full for
        // almost two seconds, which shows that a full bar alone opens nothing.
        Run(c.levelReplyAt - kFrame);
        EXPECT_EQ(gameSceneBuilds, 0);
        Answer("GetUserInventory", Inventory(120, 6, 4));
        Run(7.0f - c.levelReplyAt);
        ASSERT_EQ(gameSceneBuilds, 1);
        EXPECT_NEAR(*gameSceneOpenedAt - launched, c.opensAt, 3 * kFrame);
        EXPECT_EQ(Find("LoadingCanvas"), nullptr) << "the loading screen goes with its scene";
        // The manager outlives the start-up scene and still holds the player's values here, which
        // is why the loop has to destroy it by hand.
        EXPECT_EQ(Manager().playerLevel, 4);
        EXPECT_EQ(Manager().playerCoins, 120);
        Destroy(&Manager().gameObject());  // the next case is a new run
        Frame();
    }
}

TEST_F(StartupSceneTest, ASecondLevelReplyNeverLoadsTheGameSceneAgain) {
    OpenStartup();
    AnswerAllButTheLevel();
    Answer("GetUserInventory", Inventory(120, 6, 4));
    Run(3.5f);
    ASSERT_EQ(gameSceneBuilds, 1);
    // Raising the level sends a currency change and then reads the inventory again, so the two
    // answers below must come in this order. The second one is a fresh level reply arriving after
    // the game scene has opened.
    Manager().TargetLevel(5);
    Answer("AddUserVirtualCurrency", ModifyUserVirtualCurrencyResult{});
    Answer("GetUserInventory", Inventory(120, 6, 5));
    Run(1.0f);
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_EQ(Manager().playerLevel, 5);
}

TEST_F(StartupSceneTest, TheLoadingBarRunsAheadOfAStraightLineAndFillsInThreeSeconds) {
    EXPECT_FLOAT_EQ(Loading::BarValue(0.0f), 0.0f);
    // A straight line would stand at 50 here; the extra 0.25 is the lead the bar keeps at half
    // time.
    EXPECT_FLOAT_EQ(Loading::BarValue(0.5f), 50.25f);
    EXPECT_FLOAT_EQ(Loading::BarValue(1.0f), 100.0f);
    OpenStartup();
    // Half of the three seconds, so the bar should show the 50.25 computed above. It climbs about
    // 33 units a second on average, which makes the tolerance of 1 worth roughly 0.03 s.
    Run(1.5f);
    const Slider* bar = Find("LoadingBar")->GetComponent<Slider>();
    EXPECT_NEAR(bar->value(), 50.25f, 1.0f);
    EXPECT_FALSE(Loading::Instance()->isBarLoaded);
    // Brings the total to 3.1 s, just past the fill time. No request has been answered, so the bar
    // fills without any help from the replies.
    Run(1.6f);
    EXPECT_TRUE(Loading::Instance()->isBarLoaded);
    EXPECT_EQ(gameSceneBuilds, 0) << "no level yet";
}

TEST_F(StartupSceneTest, TheVersionCheckOpensThePromptForAnyOtherVersion) {
    struct Case {
        std::optional<std::string> titleVersion;
        std::optional<std::string> sceneValue;  ///< what the manager holds before the title data
        bool prompt;
    };
    // The title data's version wins over the value already held, and the held value counts only
    // when the title data names none. With neither, there is nothing to match and the prompt
    // opens.
    const Case cases[] = {
        {"1.0.4", "1.0.3", true},           {"1.0.2", "1.0.3", true},
        {"1.0.3", std::nullopt, false},     {std::nullopt, "1.0.3", false},  // the scene value stays and is compared
        {std::nullopt, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titleVersion.value_or("absent") + " over " + c.sceneValue.value_or("none"));
        // Both singletons must be gone before the scene is built again, or a case would see the
        // previous one's state. The checker may already be missing, since a matching version
        // removes it.
        if (PlayfabManager* old = PlayfabManager::Instance()) Destroy(&old->gameObject());
        if (VersionChecker* old = VersionChecker::Instance()) Destroy(&old->gameObject());
        Frame();
        OpenStartup();
        // Has to be set after the scene is built and before the title data is answered, because
        // that reply starts the comparison.
        Manager().titleGameVersion = c.sceneValue;
        Answer("LoginWithCustomID", LoginWithCountry("US"));
        GetTitleDataResult titleData = TitleData();
        if (c.titleVersion) (*titleData.Data)["GameVersionChecker"] = *c.titleVersion;
        Answer("GetTitleData", titleData);
        // Long enough for the prompt's fade to finish, which the alpha check below relies on.
        Run(0.5f);
        VersionChecker* checker = VersionChecker::Instance();
        if (!c.prompt) {
            EXPECT_EQ(checker, nullptr) << "a matching version removes the checker";
            continue;
        }
        ASSERT_NE(checker, nullptr);
        EXPECT_TRUE(checker->versionCanvas->activeSelf());
        EXPECT_NEAR(checker->canvasObj->alpha, 1.0f, 1e-3f) << "faded in";
    }
}

TEST_F(StartupSceneTest, AFailedLoginOffersARetryThatLogsInAgainAndPaysNothing) {
    OpenStartup();
    FailOldest("LoginWithCustomID", "Could not connect");
    Frame();
    EXPECT_TRUE(Manager().StartupFailed());
    EXPECT_TRUE(Find("StartupFailure")->activeSelf());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "<color=Red>(Playfab) Error : </color> Could not connect"));
    Click("RetryLoginButton");
    Frame();
    EXPECT_FALSE(Find("StartupFailure")->activeSelf());
    // The failed login no longer counts as open, so exactly one means the retry sent a single new
    // request.
    EXPECT_EQ(client.OpenCount("LoginWithCustomID"), 1u);
    AnswerAllButTheLevel();
    Answer("GetUserInventory", Inventory(120, 6, 4));
    Run(3.5f);
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_THAT(Transfers(), testing::IsEmpty());
}

TEST_F(StartupSceneTest, AFailedLevelRequestOffersARetryThatAsksForEverythingAgain) {
    OpenStartup();
    AnswerAllButTheLevel();
    // The balances are already answered, so the oldest open inventory read is the level's.
    FailOldest("GetUserInventory");
    Run(3.5f);
    EXPECT_EQ(gameSceneBuilds, 0);
    EXPECT_TRUE(Find("StartupFailure")->activeSelf());
    Click("RetryLoginButton");
    AnswerAllButTheLevel();
    Answer("GetUserInventory", Inventory(120, 6, 4));
    // Half a second is enough because the bar filled during the 3.5 s before the retry and is not
    // started over.
    Run(0.5f);
    EXPECT_EQ(gameSceneBuilds, 1);
    EXPECT_EQ(Manager().playerCoins, 120);
    EXPECT_THAT(Transfers(), testing::IsEmpty());
}

// The balances and the level are read side by side and may answer in either order; the start-up waits for both,
// so a failure of either, before or after the other's reply, is the start-up's and offers the retry.
struct ReadFailureCase {
    const char* name;
    bool levelAnswersFirst;
    bool failTheLevel;
};

class ReadFailures : public StartupSceneTest, public testing::WithParamInterface<ReadFailureCase> {
protected:
    /// The open balances read is the older of the two inventory reads, the level read the newer.
    std::size_t OpenRead(bool level) const {
        std::vector<std::size_t> open;
        for (std::size_t i = 0; i < client.calls().size(); ++i) {
            const ScriptedPlayfabClient::Call& call = client.calls()[i];
            if (call.name == "GetUserInventory" && !call.answered) open.push_back(i);
        }
        // With any other number open, older and newer would no longer tell the balances from the
        // level.
        EXPECT_EQ(open.size(), 2u);
        return level ? open.back() : open.front();
    }
};

TEST_P(ReadFailures, ShowTheRetryWhicheverReplyCameFirst) {
    const ReadFailureCase& c = GetParam();
    OpenStartup();
    Answer("LoginWithCustomID", LoginWithCountry("US"));
    Answer("GetTitleData", TitleData());
    // Both indices are taken before either read is answered, since an answered call drops out of
    // the search.
    const std::size_t levelRead = OpenRead(true);
    const std::size_t balancesRead = OpenRead(false);
    const PlayFabError error{400, "BadRequest", "ServiceUnavailable", 1123, "Service unavailable", {}};
    const std::size_t first = c.levelAnswersFirst ? levelRead : balancesRead;
    const std::size_t second = c.levelAnswersFirst ? balancesRead : levelRead;
    // True when the read answered first is the one meant to fail. For levelAnswersFirst true and
    // failTheLevel false, first is the level read, true == false gives false, so the level
    // succeeds and the balances fail second.
    const bool firstFails = (first == levelRead) == c.failTheLevel;
    if (firstFails) {
        client.Fail(first, error);
    } else {
        client.Succeed(first, Inventory(120, 6, 4));
    }
    if (firstFails) {
        client.Succeed(second, Inventory(120, 6, 4));
    } else {
        client.Fail(second, error);
    }
    // Long enough to fill the bar, so only the failed read can be holding the game scene back.
    Run(3.5f);
    EXPECT_EQ(gameSceneBuilds, 0);
    EXPECT_TRUE(Manager().StartupFailed());
    EXPECT_TRUE(Find("StartupFailure")->activeSelf()) << "not a full bar with no word";

    // The retry starts from the login and asks for both reads again, including the one that had
    // succeeded.
    Click("RetryLoginButton");
    AnswerAllButTheLevel();
    Answer("GetUserInventory", Inventory(120, 6, 4));
    Run(0.5f);
    EXPECT_EQ(gameSceneBuilds, 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, ReadFailures,
                         testing::Values(ReadFailureCase{"BalancesFailAfterTheLevel", true, false},
                                         ReadFailureCase{"BalancesFailBeforeTheLevel", false, false},
                                         ReadFailureCase{"LevelFailsAfterTheBalances", false, true},
                                         ReadFailureCase{"LevelFailsBeforeTheBalances", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SilenceCase {
    const char* name;
    // Replies are given from the front of the list: 0 leaves the login hanging, 2 leaves both
    // inventory reads open, 3 only the level.
    int repliesGiven;  ///< of the login, the title data and the balances, in that order
};

class SilentService : public StartupSceneTest, public testing::WithParamInterface<SilenceCase> {};

// A service that takes a request and never answers: past the limit the start-up offers the retry.
TEST_P(SilentService, OffersTheRetryOnceAReplyIsOverdue) {
    OpenStartup();
    const char* const replies[] = {"LoginWithCustomID", "GetTitleData", "GetUserInventory"};
    for (int i = 0; i < GetParam().repliesGiven; ++i) {
        if (i == 0) Answer(replies[i], LoginWithCountry("US"));
        if (i == 1) Answer(replies[i], TitleData());
        if (i == 2) Answer(replies[i], Inventory(120, 6, 4));
    }
    // With the limit at 15 s, the first look is at 14.5 s and the second at 15.5 s, one on each
    // side of it.
    Run(static_cast<float>(PlayfabManager::kStartupReplySeconds) - 0.5f);
    EXPECT_FALSE(Find("StartupFailure")->activeSelf()) << "still within the limit";
    Run(1.0f);
    EXPECT_TRUE(Manager().StartupFailed());
    EXPECT_TRUE(Find("StartupFailure")->activeSelf());
    EXPECT_TRUE(log.Contains(Log::Level::Error, "(Playfab) start-up: no reply within 15 s"));
    EXPECT_EQ(gameSceneBuilds, 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, SilentService,
                         testing::Values(SilenceCase{"NoLogin", 0}, SilenceCase{"NoBalancesNorLevel", 2},
                                         SilenceCase{"NoLevel", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// A balances reply that leaves a code out sets no balance, but it is an answer: the game scene still opens.
TEST_F(StartupSceneTest, ABalancesReplyWithoutItsCodesDoesNotHoldTheGameScene) {
    for (const GetUserInventoryResult& reply : {GetUserInventoryResult{}, GetUserInventoryResult{{{"CN", 40}}}}) {
        SCOPED_TRACE(reply.VirtualCurrency.size());
        gameSceneBuilds = 0;
        OpenStartup();
        Answer("LoginWithCustomID", LoginWithCountry("US"));
        Answer("GetTitleData", TitleData());
        Answer("GetUserInventory", reply);
        Answer("GetUserInventory", Inventory(120, 6, 4));
        Run(3.5f);
        EXPECT_EQ(gameSceneBuilds, 1);
        EXPECT_FALSE(Manager().StartupFailed());
        // The level reply carries 120 coins, yet the balance stays 0: only the level is taken from
        // that read. The 40 coins of the partial balances reply are dropped too.
        EXPECT_EQ(Manager().playerCoins, 0) << "half a reply sets nothing";
        EXPECT_EQ(Manager().playerLevel, 4);
        Destroy(&Manager().gameObject());  // the next reply is a new run
        Frame();
    }
}

TEST_F(StartupSceneTest, LoaderFillsAfterASecondThenOpensTheGame) {
    engine.RegisterScene(1, [this](Scene&) {
        ++gameSceneBuilds;
        gameSceneOpenedAt = Time::time();
    });
    const double launched = Time::time();
    Open([](Scene& scene) {
        GameObject* bar = scene.CreateObject("Bar");
        bar->AddComponent<RectTransform>();
        auto* slider = bar->AddComponent<Slider>();
        slider->maxValue = 100.0f;
        auto* loader = bar->AddComponent<Loader>();
        // The start delay of one second and these two seconds of filling add up to the 3.0 s
        // expected below. No reply is given, so time alone opens the scene.
        loader->loadTime = 2.0f;
        loader->slider = slider;
    });
    Run(0.9f);
    EXPECT_FLOAT_EQ(Find("Bar")->GetComponent<Slider>()->value(), 0.0f) << "still in the start delay";
    Run(2.5f);
    ASSERT_EQ(gameSceneBuilds, 1);
    EXPECT_NEAR(*gameSceneOpenedAt - launched, 3.0, 3 * kFrame);
}

}  // namespace
