#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "backend/PlayfabManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/device/DataFolder.h"
#include "platform/playfab/ScriptedPlayfabClient.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

/// An engine whose scene 0 is built by the test, with the scripted backend client installed and the data folder
/// (where the device id lives) in a temporary folder.
class BackendFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    BackendFixture() {
        DataFolder::Use(folder.path());
        PlayfabClient::Install(&client);
    }
    ~BackendFixture() override { PlayfabClient::Install(nullptr); }

    /// Builds scene 0 with `builder` and runs its first frame (the manager's Start sends the login).
    void Open(std::function<void(Scene&)> builder) {
        engine.RegisterScene(0, std::move(builder));
        engine.LoadSceneNow(0);
        Frame();
    }
    /// Scene 0 with only the backend manager, kept across scenes as the start-up scene keeps it.
    void OpenManagerOnly() {
        Open([](Scene& scene) {
            GameObject* object = scene.CreateObject("PlayfabManager");
            object->AddComponent<PlayfabManager>();
            DontDestroyOnLoad(object);
        });
    }
    void Frame() { engine.Frame(kFrame); }
    void Run(float seconds) {
        for (int frames = static_cast<int>(seconds / kFrame + 0.5f); frames > 0; --frames) Frame();
    }

    static GetUserInventoryResult Inventory(std::int32_t coins, std::int32_t gems, std::int32_t level) {
        return GetUserInventoryResult{{{"CN", coins}, {"BL", gems}, {"LV", level}}};
    }
    /// A title-data reply carrying `entries` (none: an empty map, which is not the same as no map).
    static GetTitleDataResult TitleData(std::map<std::string, std::string> entries = {}) {
        GetTitleDataResult reply;
        reply.Data = std::move(entries);
        return reply;
    }
    static LoginResult LoginWithCountry(const char* country) {
        LoginResult login;
        login.PlayFabId = "A1B2C3D4E5F60718";
        login.SessionTicket = "ticket";
        LocationModel location;
        location.CountryCode = country;
        login.InfoResultPayload.emplace().PlayerProfile.emplace().Locations.push_back(location);
        return login;
    }
    /// Answers the oldest open call named `name`; fails the test when there is none.
    template <class Result>
    void Answer(const char* name, const Result& result) {
        const auto index = client.OldestOpen(name);
        ASSERT_TRUE(index) << "no open " << name;
        client.Succeed(*index, result);
    }
    void FailOldest(const char* name, const char* message = "Service unavailable") {
        const auto index = client.OldestOpen(name);
        ASSERT_TRUE(index) << "no open " << name;
        client.Fail(*index, PlayFabError{400, "BadRequest", "ServiceUnavailable", 1123, message, {}});
    }
    /// Logs in and answers the start-up requests: title data (empty), currencies, level.
    void LogIn(std::int32_t coins, std::int32_t gems, std::int32_t level) {
        Answer("LoginWithCustomID", LoginWithCountry("US"));
        Answer("GetTitleData", TitleData());
        Answer("GetUserInventory", Inventory(coins, gems, level));
        Answer("GetUserInventory", Inventory(coins, gems, level));
    }
    /// The currency changes sent, as "Add CN 200", in order.
    std::vector<std::string> Transfers() const { return TransfersOf(client); }
    static std::vector<std::string> TransfersOf(const ScriptedPlayfabClient& scripted) {
        std::vector<std::string> sent;
        for (const ScriptedPlayfabClient::Call& call : scripted.calls()) {
            if (call.name == "AddUserVirtualCurrency" || call.name == "SubtractUserVirtualCurrency") {
                sent.push_back((call.name[0] == 'A' ? "Add " : "Subtract ") + call.virtualCurrency + " " +
                               std::to_string(call.amount));
            }
        }
        return sent;
    }
    static PlayfabManager& Manager() { return *PlayfabManager::Instance(); }

    TempFolder folder;
    ScriptedPlayfabClient client;
    LogCapture log;
    Engine engine;
};
