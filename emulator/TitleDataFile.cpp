/*
 * Turns title data into a map of key to text. Load picks the source, a file on disk or the text
 * built into the program, and hands it to Parse; both report failure through Result with code 2.
 */
#include "emulator/TitleDataFile.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

// Generated at configure time from config/title-data.json.
std::string_view ShippedTitleDataText();

namespace TitleDataFile {

Result<Entries> Parse(std::string_view json) {
    // With exceptions turned off, malformed text comes back as a discarded value for the check
    // below.
    const nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Fail(2, "title data is not a JSON object");
    Entries entries;
    for (const auto& [key, value] : root.items()) {
        // A string loses its quotes, anything else becomes compact JSON: the array [1, 2] is kept
        // as the text [1,2].
        entries.emplace(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return entries;
}

Result<Entries> Load(const std::filesystem::path& file) {
    if (file.empty()) return Parse(ShippedTitleDataText());
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(2, fmt::format("cannot open title data {}", file.string()));
    std::ostringstream text;
    text << in.rdbuf();
    Result<Entries> entries = Parse(text.str());
    // Parse knows nothing of the path, so it is put in front of the message here.
    if (!entries) return Fail(2, fmt::format("{}: {}", file.string(), entries.error().message));
    return entries;
}

}  // namespace TitleDataFile
