#include "app/PlayLogRun.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "app/GameScenes.h"
#include "persistence/DataManager.h"
#include "platform/core/Engine.h"
#include "platform/device/DataFolder.h"
#include "platform/replay/BodyHash.h"
#include "platform/replay/PlayLogReader.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"

namespace {

using nlohmann::json;

json Optional(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

json PreferencesOf(const PreferenceStore* store) {
    json entries = json::array();
    if (!store) return entries;
    const Result<std::vector<PreferenceStore::Entry>> all = store->Entries();
    if (!all) return entries;
    for (const PreferenceStore::Entry& entry : *all) {
        std::visit([&](const auto& value) { entries.push_back(json::array({entry.key, value})); }, entry.value);
    }
    return entries;
}

// The data file as the game will read it; null when there is none.
json DataFileOf() {
    const Result<std::filesystem::path> path = DataManager::DataFilePath();
    if (!path) return nullptr;
    std::ifstream file(*path, std::ios::binary);
    if (!file) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return json::binary(std::move(bytes));
}

// Members of a description as the recording wrote them; any other shape throws, which Read reports.
std::optional<double> OptionalNumber(const json& object, const char* name) {
    const json& value = object.at(name);
    if (value.is_null()) return std::nullopt;
    return value.get<double>();
}

}  // namespace

namespace PlayLogRun {

json Player(const PreferenceStore* preferences) {
    return {{"dataFile", DataFileOf()}, {"preferences", PreferencesOf(preferences)}};
}

json Describe(const AppOptions& options, std::uint32_t seed, const ServiceSettings& services,
              const std::string& probeAddress, json player) {
    return {{"seed", seed},
            {"options",
             {{"headless", options.headless},
              {"coins", options.startCoins},
              {"autoplay", options.autoplayRate},
              {"advertAt", Optional(options.advertAt)},
              {"showerAt", Optional(options.showerAt)},
              {"wallsAt", Optional(options.wallsAt)}}},
            {"settings",
             {{"coinSyncSeconds", services.backend.coinSyncSeconds},
              {"storePage", services.backend.storePageAddress},
              {"probe", probeAddress},
              {"terms", services.store.documents.terms},
              {"privacy", services.store.documents.privacy},
              {"applicationId", services.store.applicationId},
              {"rewardedAdUnitId", services.adverts.rewardedAdUnitId}}},
            {"player", std::move(player)}};
}

Result<Replayed> Read(const json& run, const AppOptions& replay) {
    try {
        Replayed read;
        read.seed = run.at("seed").get<std::uint32_t>();
        read.options.headless = replay.headless;
        read.options.dataDir = replay.dataDir;
        read.options.verbose = replay.verbose;
        const json& options = run.at("options");
        read.options.startCoins = options.at("coins").get<int>();
        read.options.advertAt = OptionalNumber(options, "advertAt");
        read.options.showerAt = OptionalNumber(options, "showerAt");
        read.options.wallsAt = OptionalNumber(options, "wallsAt");
        const json& settings = run.at("settings");
        read.services.backend.coinSyncSeconds = settings.at("coinSyncSeconds").get<float>();
        read.services.backend.storePageAddress = settings.at("storePage").get<std::string>();
        read.probeAddress = settings.at("probe").get<std::string>();
        read.services.store.documents.terms = settings.at("terms").get<std::string>();
        read.services.store.documents.privacy = settings.at("privacy").get<std::string>();
        read.services.store.applicationId = settings.at("applicationId").get<std::string>();
        read.services.adverts.rewardedAdUnitId = settings.at("rewardedAdUnitId").get<std::string>();
        const json& player = run.at("player");
        if (!player.at("preferences").is_array()) throw json::type_error::create(302, "preferences", nullptr);
        if (const json& data = player.at("dataFile"); !data.is_null() && !data.is_binary()) {
            throw json::type_error::create(302, "dataFile", nullptr);
        }
        return read;
    } catch (const json::exception& problem) {
        return Fail(static_cast<int>(PlayLogProblem::Damaged),
                    fmt::format("the play log describes its run in a way no recording does ({})", problem.what()));
    }
}

Status RestorePlayer(const json& run, PreferenceStore& preferences) {
    const json& player = run.at("player");
    for (const json& entry : player.at("preferences")) {
        const std::string key = entry.at(0).get<std::string>();
        const json& value = entry.at(1);
        const Status stored = value.is_number_integer() ? preferences.SetInt(key, value.get<int>())
                                                        : preferences.SetString(key, value.get<std::string>());
        if (!stored) return stored;
    }
    const json& data = player.at("dataFile");
    if (data.is_null()) return {};
    const Result<std::filesystem::path> path = DataManager::DataFilePath();
    if (!path) return path.error();
    const std::vector<std::uint8_t>& bytes = data.get_binary();
    return AtomicFile::Write(*path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

json EndState(Engine& engine, const GameSceneObjects& built) {
    const MachineCensus census = TakeCensus(built);
    return {{"wallet", census.wallet},
            {"level", census.level},
            {"xp", census.xp},
            {"coinsCreated", census.coinsCreated},
            {"coinsOnPlayfield", census.coinsOnPlayfield},
            {"coinsPaid", census.coinsPaid},
            {"coinsLost", census.coinsLost},
            {"coinsEarned", census.coinsEarned},
            {"vehiclesOnPlayfield", census.vehiclesOnPlayfield},
            {"bodies", fmt::format("{:016x}", HashBodies(engine.scene()))}};
}

}  // namespace PlayLogRun
