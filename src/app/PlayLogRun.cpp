/*
 * Turns the circumstances of a play session into JSON and back into a run. When recording, Player
 * captures the preferences and the data file, and Describe joins them with the seed, options and
 * settings. When replaying, Read checks that description and collects the options, seed and
 * settings; RestorePlayer then puts the player's data in place, relying on the shapes Read has
 * checked. EndState condenses the state of play into values two runs can be compared by. Writer
 * and reader share the member names, so a renamed member has to change in both.
 */
#include "app/PlayLogRun.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "app/GameScenes.h"
#include "persistence/DataManager.h"
#include "persistence/DozerData.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonValue.h"
#include "platform/core/SettingsReader.h"
#include "platform/device/DataFolder.h"
#include "platform/replay/BodyHash.h"
#include "platform/replay/PlayLogReader.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/PreferenceStore.h"

namespace {

using nlohmann::json;

// An absent value is written as null instead of being left out, because Read requires the member
// to be there; OptionalNumber turns the null back into an empty optional.
json Optional(const std::optional<double>& value) { return value ? json(*value) : json(nullptr); }

// Starts from an explicit array, so having no store yields [] and not null, which ReadPlayer would
// refuse.
json PreferencesOf(const PreferenceStore* store) {
    json entries = json::array();
    if (!store) return entries;
    const Result<std::vector<PreferenceStore::Entry>> all = store->Entries();
    if (!all) return entries;
    for (const PreferenceStore::Entry& entry : *all) {
        // Each value keeps its own type, since RestorePlayer chooses between SetInt and SetString
        // by it: the number 3 and the text "3" stay different. The explicit json::array matters
        // too, as a bare braced pair starting with a string can be taken for an object member.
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
    // The extra parentheses keep this from being parsed as a function declaration. The bytes go
    // into a binary value because a JSON string would have to be valid UTF-8.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return json::binary(std::move(bytes));
}

// A description is read as a settings file is, each member checked for its type and range, and every member a
// recording writes must be there: a damaged or hand-edited log is refused naming the member, never half read.
void RequireMembers(SettingsReader& object, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        object.Require(name, object.Has(name), "the member every recording writes");
    }
}

// The times of --advert-at and the like, as the command line takes them.
constexpr NumberRange kGameSeconds{0.0, std::numeric_limits<double>::max()};

// A number, or null for an option not given.
void OptionalNumber(SettingsReader& options, const char* name, std::optional<double>& field) {
    const json* written = options.Member(name);
    if (!written || written->is_null()) return;
    // Number writes through a reference, so the optional must hold a value before it is
    // dereferenced.
    field.emplace();
    options.Number(name, *field, kGameSeconds);
}

// A preference as the recording found it: its key, and a whole number or text.
bool IsPreference(const json& entry) {
    if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string()) return false;
    const json& value = entry[1];
    if (value.is_string()) return true;
    const std::optional<std::int64_t> whole = JsonValue::Whole(value);
    // The integer type is demanded besides the whole value because RestorePlayer reads whatever is
    // not an integer as text. The bounds are those of int, which it converts to: 2147483647
    // passes, 2147483648 is refused.
    return value.is_number_integer() && whole && *whole >= std::numeric_limits<int>::min() &&
           *whole <= std::numeric_limits<int>::max();
}

void ReadPlayer(SettingsReader& description) {
    SettingsReader player = description.Section("player");
    RequireMembers(player, {"preferences", "dataFile"});
    // Member's result is dereferenced next, so a missing member has to end the read here.
    if (!player.status()) return;
    const json& preferences = *player.Member("preferences");
    player.Require("preferences", preferences.is_array(), "a list of preferences");
    if (!player.status()) return;
    for (const json& entry : preferences) {
        player.Require("preferences", IsPreference(entry), "a list of [name, whole number or text]");
    }
    // Null after a refused preference, when nothing more is read.
    const json* data = player.Member("dataFile");
    player.Require("dataFile", data && (data->is_null() || data->is_binary()), "the data file's bytes, or null");
}

}  // namespace

namespace PlayLogRun {

json Player(const PreferenceStore* preferences) {
    // A braced list of pairs that each start with a string becomes a JSON object, here with both
    // members present even for a new player: null for the file, [] for the preferences.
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

// Starts from default options and takes only three from the replay's command line. The recorded
// "headless" and "autoplay" are not read back, so the autoplay rate stays 0 in the result.
Result<Replayed> Read(const json& run, const AppOptions& replay) {
    Replayed read;
    read.options.headless = replay.headless;
    read.options.dataDir = replay.dataDir;
    read.options.verbose = replay.verbose;
    SettingsReader description(run, "run");
    RequireMembers(description, {"seed", "options", "settings", "player"});
    description.Integer("seed", read.seed, WholeRange{0, std::numeric_limits<std::uint32_t>::max()});
    SettingsReader options = description.Section("options");
    RequireMembers(options, {"coins", "advertAt", "showerAt", "wallsAt"});
    // -1: the scene's own bed, as without --coins.
    options.Integer("coins", read.options.startCoins, WholeRange{-1, static_cast<std::int64_t>(kMaxRestoredCoins)});
    OptionalNumber(options, "advertAt", read.options.advertAt);
    OptionalNumber(options, "showerAt", read.options.showerAt);
    OptionalNumber(options, "wallsAt", read.options.wallsAt);
    SettingsReader settings = description.Section("settings");
    RequireMembers(settings,
                   {"coinSyncSeconds", "storePage", "probe", "terms", "privacy", "applicationId", "rewardedAdUnitId"});
    settings.Number("coinSyncSeconds", read.services.backend.coinSyncSeconds, kCoinSyncSeconds);
    settings.Text("storePage", read.services.backend.storePageAddress);
    settings.Text("probe", read.probeAddress);
    settings.Text("terms", read.services.store.documents.terms);
    settings.Text("privacy", read.services.store.documents.privacy);
    settings.Text("applicationId", read.services.store.applicationId);
    settings.Text("rewardedAdUnitId", read.services.adverts.rewardedAdUnitId);
    ReadPlayer(description);
    // The one place where errors are looked at: the readers above run on without returning early,
    // and nothing they collected is handed out unless the outer reader is still good.
    if (const Status status = description.status(); !status) {
        return Fail(
            static_cast<int>(PlayLogProblem::Damaged),
            fmt::format("the play log describes its run in a way no recording does ({})", status.error().message));
    }
    return read;
}

// Stops at the first preference that cannot be stored; those before it stay written, and the data
// file is then not touched.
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
    // Null means the recording found no data file, so none is written. A file already in the
    // folder would stay and be found by the game, which is why the folder has to start empty.
    if (data.is_null()) return {};
    const Result<std::filesystem::path> path = DataManager::DataFilePath();
    if (!path) return path.error();
    const std::vector<std::uint8_t>& bytes = data.get_binary();
    // The view carries its length explicitly, so zero bytes inside the data do not cut it short.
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
