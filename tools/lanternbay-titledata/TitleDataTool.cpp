/*
 * Turns a title-data file into a printed picture of the configuration it leads to. The flow is
 * linear: parse the arguments, read the file whole, parse its text, apply the result to a default
 * configuration, then print that configuration and the outcome as JSON. The helpers in the unnamed
 * namespace split this into reading, building a JSON report and writing it out. Failures before
 * the apply step end the run with a message and no report, whereas a rejected key still yields a
 * full report.
 */
#include "lanternbay-titledata/TitleDataTool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "backend/config/DefaultRemoteConfig.h"
#include "backend/config/RemoteConfig.h"
#include "backend/config/TitleDataApplier.h"
#include "backend/config/TitleDataReader.h"
#include "platform/core/CommandLine.h"

namespace {

using Json = nlohmann::ordered_json;

// kUsage also covers a file that can't be read or parsed; argument errors return the exit code
// chosen by CommandLine::Parse instead.
constexpr int kApplied = 0;
constexpr int kRejected = 1;
constexpr int kUsage = 2;

// Each inner pair starts with a string, which is what makes the library build an object here
// rather than an array of arrays. ordered_json keeps the members in the order written.
Json ToJson(const PlayfabLevelData& row) { return {{"Level", row.Level}, {"Reward", row.Reward}, {"XP", row.XP}}; }

Json ToJson(const PlayfabAchievementsData& row) {
    return {{"Achievement", row.Achievement},
            {"trophyNeed", row.trophyNeed},
            {"levelNeed", row.levelNeed},
            {"coinNeed", row.coinNeed}};
}

Json ToJson(const PlayfabSurpriseStages& stage) { return {{"level", stage.level}, {"url", stage.url}}; }

Json ToJson(const PlayfabGameSettings& settings) {
    return {{"maxVehicleAllowed", settings.maxVehicleAllowed},
            {"vehicleMinTimeSpawn", settings.vehicleMinTimeSpawn},
            {"vehicleMaxTimeSpawn", settings.vehicleMaxTimeSpawn},
            {"coinRewardFrequency", settings.coinRewardFrequency},
            {"coinRewardMin", settings.coinRewardMin},
            {"coinRewardMax", settings.coinRewardMax},
            {"needyCoinRewardMin", settings.needyCoinRewardMin},
            {"needyCoinRewardMax", settings.needyCoinRewardMax}};
}

// The row overloads must stay above this template: they sit in an unnamed namespace, where
// argument-dependent lookup at instantiation would not find them.
template <class Row>
Json ToJson(const std::vector<Row>& rows) {
    // Starting from an explicit array makes an empty table print as [] and not null.
    Json array = Json::array();
    for (const Row& row : rows) array.push_back(ToJson(row));
    return array;
}

Json Report(const RemoteConfig& config, const TitleDataOutcome& outcome) {
    Json report;
    report["playerTier"] = static_cast<int>(config.playerTier);
    report["currentLevelData"] = ToJson(config.currentLevelData);
    report["currentAchievements"] = ToJson(config.currentAchievements);
    report["surpriseStages"] = ToJson(config.surpriseStages);
    report["playfabGameSettings"] = ToJson(config.playfabGameSettings);
    // A missing version is reported as null, so the member is present in every report.
    report["titleGameVersion"] = config.titleGameVersion ? Json(*config.titleGameVersion) : Json();
    report["versionChecked"] = outcome.versionChecked;
    // These two members exist only after a rejection, so their presence alone tells a reader that
    // a key was refused.
    if (outcome.rejection) {
        report["rejectedKey"] = outcome.rejection->key;
        report["error"] = outcome.rejection->message;
    }
    return report;
}

// One member per line and one table row per line: an operator reads a table row by row, and diffs of two
// reports show the rows that changed.
void WriteReport(const Json& report, std::ostream& out) {
    out << "{\n";
    bool firstMember = true;
    for (const auto& [name, value] : report.items()) {
        out << (firstMember ? "" : ",\n") << "  " << Json(name).dump() << ": ";
        firstMember = false;
        // Scalars, objects and empty arrays stay on the member's own line; only arrays with rows
        // are spread out.
        if (!value.is_array() || value.empty()) {
            out << value.dump();
            continue;
        }
        out << "[\n";
        for (std::size_t row = 0; row < value.size(); ++row) {
            // With two rows, row 0 gets a comma (1 < 2) and row 1 only a newline (2 < 2 is false),
            // which keeps the output valid JSON.
            out << "    " << value[row].dump() << (row + 1 < value.size() ? ",\n" : "\n");
        }
        out << "  ]";
    }
    out << "\n}\n";
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::string& failure) {
    // Binary mode keeps the bytes unaltered on platforms that translate line endings. The pointer
    // closes the file on every return path and skips fclose when the open failed.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
    if (!file) {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
    // fread returns 0 at end of file and on error alike, so this check keeps a partly read file
    // from passing as complete. An empty file is a success with empty text.
    if (std::ferror(file.get())) {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    return text;
}

}  // namespace

int RunTitleDataTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string file;
    std::string country;
    CLI::App app{"Applies a title-data file as the game would and prints what the game ends up with.",
                 "lanternbay-titledata"};
    app.add_option("FILE", file, "JSON object of key to text, as the backend returns title data")->required();
    app.add_option("--country", country, "The player's country code as the login reports it (default: none)");
    // A stop with code 0 prints to out, any other to err, and either way no file is opened.
    if (const auto stop = CommandLine::Parse(app, arguments)) {
        (stop->exitCode == 0 ? out : err) << stop->message;
        return stop->exitCode;
    }

    std::string failure;
    const std::optional<std::string> text = ReadWholeFile(file, failure);
    if (!text) {
        err << "lanternbay-titledata: cannot read " << file << ": " << failure << "\n";
        return kUsage;
    }
    const Result<TitleData> data = TitleDataReader::ReadTitleData(*text);
    if (!data) {
        err << "lanternbay-titledata: " << file << " is not title data: " << data.error().message << "\n";
        return kUsage;
    }

    // The country has to be set before Apply, which receives it only as part of config. Without
    // --country it stays empty.
    RemoteConfig config = DefaultRemoteConfig();
    config.playerCountryCode = country;
    const TitleDataOutcome outcome = TitleDataApplier::Apply(config, &*data, {});
    WriteReport(Report(config, outcome), out);
    return outcome.rejection ? kRejected : kApplied;
}
