#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "backend/Loading.h"
#include "backend/PlayfabManager.h"
#include "backend/VersionChecker.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/device/DataFolder.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/playfab/PlayfabHttpClient.h"
#include "platform/tween/TweenSystem.h"
#include "scenes/StartupScene.h"
#include "support/LogCapture.h"
#include "support/PlayfabLoopbackServer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

struct ReplyCase {
    const char* name;
    const char* data;  ///< the reply's data object
    bool applied;      ///< the version check runs and the arrival is logged
};

class TitleDataReply : public testing::TestWithParam<ReplyCase> {};

// The start-up scene over the game's own HTTP client: the title data as the client reads it off the wire reaches
// the backend manager, where a reply without its map changes nothing, while an empty map is a reply like any other.
TEST_P(TitleDataReply, WithoutItsMapChangesNothingAndAnEmptyMapEndsInTheVersionCheck) {
    const TempFolder folder;
    DataFolder::Use(folder.path());
    LogCapture log;
    std::atomic<bool> titleDataSent{false};
    PlayfabLoopbackServer server([&titleDataSent](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/Client/LoginWithCustomID") {
            PlayfabLoopbackServer::Reply(response, R"({"PlayFabId":"P1","SessionTicket":"ticket"})");
        } else if (request.path == "/Client/GetTitleData") {
            PlayfabLoopbackServer::Reply(response, GetParam().data);
            titleDataSent = true;
        } else {
            PlayfabLoopbackServer::Reply(response, R"({"VirtualCurrency":{"CN":100,"BL":5,"LV":1}})");
        }
    });
    PlayfabHttpClient client(PlayfabSettings{server.address(), "LB01", 2000ms});
    PlayfabClient::Install(&client);
    {
        Engine engine;
        engine.AddSystem(std::make_unique<MainThreadQueue>());
        engine.AddSystem(std::make_unique<TweenSystem>());
        engine.RegisterScene(1, [](Scene&) {});
        StartupSceneOptions options;
        options.version = "2.0.0";  // the shipped title data expects another, so a check opens the prompt
        engine.RegisterScene(0, [options](Scene& scene) { StartupScene::Build(scene, options); });
        engine.LoadSceneNow(0);
        const auto giveUp = std::chrono::steady_clock::now() + 5s;
        const auto answered = [&] {
            return titleDataSent && Loading::Instance() && Loading::Instance()->isDataRetrieved;
        };
        while (!answered() && std::chrono::steady_clock::now() < giveUp) {
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_TRUE(answered());
        for (int frame = 0; frame < 30; ++frame) {  // the title data's reply on its way through the queue
            engine.Frame(1.0f / 60.0f);
            std::this_thread::sleep_for(5ms);
        }

        EXPECT_EQ(log.Contains(Log::Level::Info, "<color=$FFFFFF>(Playfab) Title Data Received!</color>"),
                  GetParam().applied);
        const VersionChecker* checker = VersionChecker::Instance();
        ASSERT_NE(checker, nullptr);
        EXPECT_EQ(checker->versionCanvas->activeSelf(), GetParam().applied) << "the prompt is the version check's";
    }
    PlayfabClient::Install(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Replies, TitleDataReply,
                         testing::Values(ReplyCase{"NoMap", "{}", false},
                                         ReplyCase{"NullMap", R"({"Data":null})", false},
                                         ReplyCase{"EmptyMap", R"({"Data":{}})", true},
                                         ReplyCase{"AnUnknownKey", R"({"Data":{"Other":"x"}})", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
