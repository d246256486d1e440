/*
 * Turns a player's data file into JSON text and back. Dump loads the file and prints its record.
 * Build goes the other way: it reads JSON into a DozerData, then decodes its own encoding of that
 * record and looks for contradictions before it saves. Both directions walk kDozerDataMembers, so
 * names and shapes in the JSON follow that one table. The helpers hand a fault back as text, and
 * Dump and Build print it to `err` and choose the exit code.
 */
#include "lanternbay-save/SaveTool.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <ostream>

#include <nlohmann/json.hpp>

#include "lanternbay-save/RecordCheck.h"
#include "persistence/DataFile.h"
#include "persistence/DataFileReader.h"
#include "persistence/DataFileWriter.h"
#include "platform/core/CommandLine.h"
#include "platform/storage/AtomicFile.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kDone = 0;
// Dump and Build return this for every failure, a data file that cannot be saved included.
constexpr int kBadInput = 1;

// Members come out in table order, because ordered_json keeps the order of insertion. A table row
// that has neither a count nor indexes is taken to be a list of texts.
Json ToJson(const DozerData& data) {
    Json record = Json::object();
    for (const DozerDataMember& member : kDozerDataMembers) {
        const std::string name(member.name);
        if (member.count) {
            record[name] = data.*member.count;
        } else if (member.indexes) {
            record[name] = data.*member.indexes;
        } else {
            Json texts = Json::array();
            // An entry without a text becomes JSON null, not "", so FromJson can restore the
            // difference.
            for (const std::optional<std::string>& text : data.*member.texts)
                texts.push_back(text ? Json(*text) : Json());
            record[name] = std::move(texts);
        }
    }
    return record;
}

// The unsigned test has to come first: is_number_integer is also true for unsigned values, and a
// huge one read as int64 would wrap to a negative number. 2147483648 enters the first branch,
// exceeds the maximum and yields nothing. A number written as 3.0 is a float to the parser and is
// refused too.
std::optional<std::int32_t> ToInt32(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            return static_cast<std::int32_t>(number);
        }
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<std::int32_t>::min() && number <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(number);
        }
    }
    return std::nullopt;
}

/// The record the JSON describes, or the fault in `fault`. Every member must be there, and nothing else.
std::optional<DozerData> FromJson(const Json& json, std::string& fault) {
    if (!json.is_object()) {
        fault = "the JSON is not an object";
        return std::nullopt;
    }
    // Unknown names are looked for before missing ones, so a misspelt member is reported as it was
    // typed instead of as the absence of the right one.
    for (const auto& [name, value] : json.items()) {
        bool known = false;
        for (const DozerDataMember& member : kDozerDataMembers) known = known || member.name == name;
        if (!known) {
            fault = "unknown member \"" + name + "\"";
            return std::nullopt;
        }
    }
    DozerData data;
    for (const DozerDataMember& member : kDozerDataMembers) {
        const std::string name(member.name);
        const auto found = json.find(name);
        if (found == json.end()) {
            fault = "member " + name + " is missing";
            return std::nullopt;
        }
        const Json& value = *found;
        if (member.count) {
            const std::optional<std::int32_t> number = ToInt32(value);
            if (!number) {
                fault = name + " is not a 32-bit integer";
                return std::nullopt;
            }
            data.*member.count = *number;
            continue;
        }
        if (!value.is_array()) {
            fault = name + " is not an array";
            return std::nullopt;
        }
        // Index lists and text lists share this loop. Null is accepted in a text list only; in an
        // index list ToInt32 refuses it. The position in a fault counts from 0.
        for (std::size_t i = 0; i < value.size(); ++i) {
            const Json& entry = value[i];
            if (member.indexes) {
                const std::optional<std::int32_t> number = ToInt32(entry);
                if (!number) {
                    fault = name + "[" + std::to_string(i) + "] is not a 32-bit integer";
                    return std::nullopt;
                }
                (data.*member.indexes).push_back(*number);
            } else if (entry.is_string()) {
                (data.*member.texts).emplace_back(entry.get<std::string>());
            } else if (entry.is_null()) {
                (data.*member.texts).emplace_back(std::nullopt);
            } else {
                fault = name + "[" + std::to_string(i) + "] is neither a text nor null";
                return std::nullopt;
            }
        }
    }
    return data;
}

// RecordCheck is not asked here, so a record that loads but contradicts itself can still be
// printed, corrected by hand and given to Build.
int Dump(const std::string& file, std::ostream& out, std::ostream& err) {
    const Result<DozerData> data = DataFile::Load(file);
    if (!data) {
        err << "lanternbay-save: " << data.error().message << '\n';
        return kBadInput;
    }
    out << ToJson(*data).dump(2) << '\n';
    return kDone;
}

/// The whole text of `source` ("-" for `in`), or why it cannot be had.
Result<std::string> ReadAll(const std::string& source, std::istream& in) {
    // Only the exact text "-" means the input stream; a file of that name can be reached as "./-".
    if (source == "-") return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Result<std::vector<std::byte>> bytes = AtomicFile::Read(source);
    if (!bytes) return bytes.error();
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

int Build(const std::string& source, const std::string& file, std::istream& in, std::ostream& err) {
    const Result<std::string> text = ReadAll(source, in);
    if (!text) {
        err << "lanternbay-save: cannot read " << source << ": " << text.error().message << '\n';
        return kBadInput;
    }
    // With exceptions turned off, a syntax error comes back as a discarded value. Empty input ends
    // up here as well.
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded()) {
        err << "lanternbay-save: " << source << " is not valid JSON\n";
        return kBadInput;
    }
    std::string fault;
    const std::optional<DozerData> data = FromJson(json, fault);
    if (!data) {
        err << "lanternbay-save: " << source << ": " << fault << '\n';
        return kBadInput;
    }
    // The game must be able to read what is written: a record past the reader's limits is refused here.
    const std::vector<std::byte> stream = DataFileWriter::Encode(*data);
    // The trial decode works on bytes in memory, so a refusal leaves an existing target file
    // untouched.
    if (const Result<DozerData> check = DataFileReader::Decode(stream); !check) {
        err << "lanternbay-save: the record would not read back: " << check.error().message << '\n';
        return kBadInput;
    }
    // Catches what FromJson lets through, since that looks at each member alone: bigCoins of 3
    // beside two positions has the right shape, yet is refused here.
    if (const std::optional<std::string> contradiction = RecordCheck::FirstFault(*data)) {
        err << "lanternbay-save: " << source << ": " << *contradiction << '\n';
        return kBadInput;
    }
    if (const Status saved = DataFile::Save(file, *data); !saved) {
        err << "lanternbay-save: " << saved.error().message << '\n';
        return kBadInput;
    }
    return kDone;
}

}  // namespace

int RunSaveTool(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err) {
    CLI::App app{"Inspects and repairs a player's data file (DozerData.dat).", "lanternbay-save"};
    std::string dumpFile;
    CLI::App* dump = app.add_subcommand("dump", "Print the record as one JSON object.");
    dump->add_option("FILE", dumpFile, "the data file")->required();
    std::string jsonSource;
    std::string buildFile;
    CLI::App* build = app.add_subcommand("build", "Write a data file from JSON of the shape dump prints.");
    build->add_option("JSON", jsonSource, "the JSON file, or - for the standard input")->required();
    build->add_option("FILE", buildFile, "the data file to write (replaced atomically)")->required();

    // A stop with exit code 0 is an answer the user asked for, such as the help text, and belongs
    // on `out`; a usage error goes to `err`.
    if (const auto stop = CommandLine::Parse(app, arguments)) {
        (stop->exitCode == 0 ? out : err) << stop->message;
        return stop->exitCode;
    }
    if (dump->parsed()) return Dump(dumpFile, out, err);
    if (build->parsed()) return Build(jsonSource, buildFile, in, err);
    // Reached when the arguments parse but name neither subcommand, which the parser allows
    // because none is marked as required.
    err << CommandLine::UsageError("lanternbay-save", "expected dump or build").message;
    return CommandLine::kUsageError;
}
