#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backend/StorePrecedence.h"
#include "emulator/PlayerStore.h"
#include "platform/storage/PreferenceStore.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

/// The two stores of a data folder the real game used, read and changed as the game and its embedded backend do
/// it: the device's "Coins", "Gems" and "Level" in Preferences.sqlite, the backend's CN, BL and LV in
/// backend.sqlite (in the data folder, or the folder of a backend run on its own).
namespace PlayerStores {

inline std::optional<PlayerBalances> Device(const std::filesystem::path& dataDir) {
    if (!std::filesystem::exists(dataDir / "Preferences.sqlite")) return std::nullopt;
    Result<std::unique_ptr<PreferenceStore>> store = PreferenceStore::Open(dataDir / "Preferences.sqlite");
    if (!store || !(*store)->HasKey("Coins")) return std::nullopt;
    return PlayerBalances{(*store)->GetInt("Coins"), (*store)->GetInt("Gems"), (*store)->GetInt("Level")};
}

inline void SetDevice(const std::filesystem::path& dataDir, const PlayerBalances& balances) {
    std::unique_ptr<PreferenceStore> store = PreferenceStore::Open(dataDir / "Preferences.sqlite").value();
    static_cast<void>(store->SetInt("Coins", balances.coins));
    static_cast<void>(store->SetInt("Gems", balances.gems));
    static_cast<void>(store->SetInt("Level", balances.level));
}

/// The id the game logs in with, as it stored it in its data folder.
inline std::string DeviceIdOf(const std::filesystem::path& dataDir) {
    std::ifstream file(dataDir / "DeviceId");
    std::string id;
    std::getline(file, id);
    return id;
}

/// Runs `change` on the player's balances in the backend's database (the backend must not be running).
template <class Change>
std::optional<PlayerBalances> WithBackend(const std::filesystem::path& backendDir, const std::string& deviceId,
                                          Change change) {
    Result<std::unique_ptr<PlayerStore>> store =
        PlayerStore::Open(backendDir / "backend.sqlite", "LANTERNBAY", {{"CN", 0}, {"BL", 5}, {"LV", 1}});
    if (!store) return std::nullopt;
    const Result<std::optional<PlayerStore::Player>> player = (*store)->Login(deviceId, false);
    if (!player || !*player) return std::nullopt;
    change(**store, (*player)->playFabId);
    const Result<Balances> held = (*store)->BalancesOf((*player)->playFabId);
    if (!held) return std::nullopt;
    return PlayerBalances{held->at("CN"), held->at("BL"), held->at("LV")};
}

inline std::optional<PlayerBalances> Backend(const std::filesystem::path& backendDir, const std::string& deviceId) {
    return WithBackend(backendDir, deviceId, [](PlayerStore&, const std::string&) {});
}

inline std::optional<PlayerBalances> SetBackend(const std::filesystem::path& backendDir, const std::string& deviceId,
                                                const PlayerBalances& target) {
    return WithBackend(backendDir, deviceId, [&target](PlayerStore& store, const std::string& player) {
        const Balances held = store.BalancesOf(player).value();
        static_cast<void>(store.Apply(player, "CN", std::int64_t{target.coins} - held.at("CN")));
        static_cast<void>(store.Apply(player, "BL", std::int64_t{target.gems} - held.at("BL")));
        static_cast<void>(store.Apply(player, "LV", std::int64_t{target.level} - held.at("LV")));
    });
}

/// What a run's log says it started with ("balances at start: CN 172 BL 5 LV 3, ..."); null for a first run.
inline std::optional<PlayerBalances> StartedWith(const std::string& log) {
    static const std::regex line(R"(balances at start: CN (-?\d+) BL (-?\d+) LV (-?\d+))");
    std::smatch match;
    if (!std::regex_search(log, match, line)) return std::nullopt;
    return PlayerBalances{std::stoi(match[1]), std::stoi(match[2]), std::stoi(match[3])};
}

/// Waits until the device's wallet rises (a payout) while `running` holds; false when `timeout` passes first.
template <class Running>
bool WaitForPayout(const std::filesystem::path& dataDir, std::chrono::seconds timeout, Running running) {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    std::optional<std::int32_t> last;
    while (std::chrono::steady_clock::now() < giveUp && running()) {
        if (const std::optional<PlayerBalances> now = Device(dataDir)) {
            if (last && now->coins > *last) return true;
            last = now->coins;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace PlayerStores

inline std::ostream& operator<<(std::ostream& out, const PlayerBalances& b) {
    return out << "CN " << b.coins << " BL " << b.gems << " LV " << b.level;
}

/// Runs of the real game (the lanternbay program) over one data folder, with its embedded backend unless the
/// settings say otherwise. The coin sync is an hour, so that the backend hears of the wallet only at a start or
/// a quit: what a test checks is then what those send.
class GameRuns : public testing::Test {
protected:
    GameRuns() {
        std::filesystem::create_directories(data);
        WriteSettings(R"({"backend": {"coinSyncSeconds": 3600}})");
    }

    void WriteSettings(const std::string& json) const { std::ofstream(settings) << json; }

    /// `lanternbay --data-dir D --settings S` with `options`; `environment` as GameProcess takes it.
    std::unique_ptr<GameProcess> Launch(const std::vector<std::string>& options,
                                        std::vector<std::string> environment = {}) {
        std::vector<std::string> arguments{LB_LANTERNBAY, "--data-dir", data.string(), "--settings", settings.string()};
        arguments.insert(arguments.end(), options.begin(), options.end());
        environment.push_back("SDL_AUDIODRIVER=dummy");
        const std::string name = "run" + std::to_string(++runs);
        return std::make_unique<GameProcess>(arguments, environment, folder / (name + ".out"),
                                             folder / (name + ".err"));
    }
    /// Headless, tapping twice a second, for as long as the test lets it.
    std::unique_ptr<GameProcess> Play(std::uint32_t seed) {
        return Launch({"--headless", "--seconds", "100000", "--autoplay", "2", "--seed", std::to_string(seed)});
    }
    /// Plays on until the wallet rises (a payout), then one second more.
    void PlayPastAPayout(GameProcess& game) {
        ASSERT_TRUE(PlayerStores::WaitForPayout(data, std::chrono::seconds(90), [&game] { return game.Running(); }))
            << game.Errors();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    /// A run that starts the game and ends at once: the balances it started with, as it logged them.
    std::optional<PlayerBalances> NextStart() {
        const std::unique_ptr<GameProcess> run = Launch({"--headless", "--seconds", "0.1"});
        EXPECT_EQ(run->ExitCode(), 0) << run->Errors();
        lastErrors = run->Errors();
        return PlayerStores::StartedWith(lastErrors);
    }
    std::optional<PlayerBalances> Device() const { return PlayerStores::Device(data); }
    std::optional<PlayerBalances> Backend() const {
        return PlayerStores::Backend(data, PlayerStores::DeviceIdOf(data));
    }

    TempFolder folder;
    const std::filesystem::path data = folder / "data";
    const std::filesystem::path settings = folder / "settings.json";
    std::string lastErrors;  ///< what the last NextStart logged
    int runs = 0;
};
