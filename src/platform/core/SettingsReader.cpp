/*
 * Copies members of a parsed JSON object into a caller's fields, checking type and range on the
 * way, and first turns a file or a text into such an object. The typed reads find their member
 * through Member, and a value that does not fit goes to Refuse, which stores one error. A reader
 * and its sections share the slot for that error, so once it is set Member finds nothing and later
 * reads leave their fields alone. Callers can therefore make their reads in a row, but must ask
 * status() before relying on the fields.
 */
#include "platform/core/SettingsReader.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/JsonValue.h"

namespace {

using Json = nlohmann::json;

constexpr int kSettingsError = 2;

/// What a message says was found: the value itself for a short plain one, else its type.
std::string Found(const Json* value, SettingsReader::Shown shown) {
    if (!value) return "nothing";
    if (shown == SettingsReader::Shown::TypeOnly) return JsonValue::TypeOf(*value);
    return JsonValue::Shown(*value);
}

// A top-level name gets no leading dot: an empty path with "backend" gives "backend", and
// "backend" with "timeoutMs" gives "backend.timeoutMs".
std::string Joined(const std::string& path, std::string_view name) {
    return path.empty() ? std::string(name) : fmt::format("{}.{}", path, name);
}

}  // namespace

SettingsReader::SettingsReader(const Json& object, std::string path)
    : SettingsReader(&object, std::move(path), std::make_shared<std::optional<Error>>()) {
    // The message uses `this->path` because the parameter of the same name has already been moved
    // from.
    if (!object.is_object()) {
        *failure = Fail(kSettingsError,
                        fmt::format("{}: expected an object, got {}", this->path.empty() ? "settings" : this->path,
                                    Found(&object, Shown::Value)));
    }
}

SettingsReader::SettingsReader(const Json* object, std::string path, std::shared_ptr<std::optional<Error>> failure)
    : object(object), path(std::move(path)), failure(std::move(failure)) {}

const Json* SettingsReader::Member(std::string_view name) const {
    if (*failure || !object || !object->is_object()) return nullptr;
    const auto found = object->find(name);
    return found == object->end() ? nullptr : &*found;
}

// Keeps the first failure and ignores later ones. The message looks the value up with Member,
// which works only because the slot stays empty until the finished message is assigned; afterwards
// Member gives null and Found would say "nothing".
void SettingsReader::Refuse(std::string_view name, std::string_view allowed, Shown shown) {
    if (*failure) return;
    *failure = Fail(kSettingsError,
                    fmt::format("{}: expected {}, got {}", Joined(path, name), allowed, Found(Member(name), shown)));
}

SettingsReader SettingsReader::Section(std::string_view name) {
    const Json* value = Member(name);
    if (value && !value->is_object()) {
        Refuse(name, "an object", Shown::Value);
        // The caller still gets a usable section: with a null object its reads find no members,
        // and the shared slot already holds the failure.
        value = nullptr;
    }
    return SettingsReader(value, Joined(path, name), failure);
}

bool SettingsReader::Has(std::string_view name) const { return Member(name) != nullptr; }

std::vector<std::string> SettingsReader::Names() const {
    std::vector<std::string> names;
    if (*failure || !object) return names;
    for (const auto& [name, value] : object->items()) names.push_back(name);
    return names;
}

void SettingsReader::Text(std::string_view name, std::string& field, Shown shown) {
    const Json* value = Member(name);
    if (!value) return;
    if (!value->is_string()) return Refuse(name, "text", shown);
    field = value->get<std::string>();
}

void SettingsReader::WebAddress(std::string_view name, std::string& field, std::string_view whenEmpty) {
    Text(name, field);
    const bool fits = field.empty() || field.starts_with("https://") || field.starts_with("http://");
    // When the member is absent, the field's earlier text is what gets checked, so a default must
    // fit too.
    Require(name, fits, fmt::format("an http or https address, or \"\" for {}", whenEmpty));
}

void SettingsReader::Flag(std::string_view name, bool& field) {
    const Json* value = Member(name);
    if (!value) return;
    if (!value->is_boolean()) return Refuse(name, "true or false", Shown::Value);
    field = value->get<bool>();
}

std::optional<std::int64_t> SettingsReader::ReadInteger(std::string_view name, WholeRange range) {
    const Json* value = Member(name);
    if (!value) return std::nullopt;
    const std::optional<std::int64_t> whole = JsonValue::Whole(*value);
    // Both ends belong to the range: with 1 to 600000, 600000 passes and 0 is refused. Absent and
    // refused members both give an empty result, on which Integer and Duration leave their field
    // as it is.
    if (!whole || *whole < range.lowest || *whole > range.highest) {
        Refuse(name, fmt::format("a whole number from {} to {}", range.lowest, range.highest), Shown::Value);
        return std::nullopt;
    }
    return whole;
}

std::optional<double> SettingsReader::ReadNumber(std::string_view name, NumberRange range) {
    const Json* value = Member(name);
    if (!value) return std::nullopt;
    const std::optional<double> number = JsonValue::Finite(*value);
    if (!number || *number < range.lowest || *number > range.highest) {
        Refuse(name, fmt::format("a number from {} to {}", range.lowest, range.highest), Shown::Value);
        return std::nullopt;
    }
    return number;
}

void SettingsReader::Number(std::string_view name, double& field, NumberRange range) {
    if (const std::optional<double> number = ReadNumber(name, range)) field = *number;
}

void SettingsReader::Number(std::string_view name, float& field, NumberRange range) {
    // The range was checked on the double, before the value is narrowed.
    if (const std::optional<double> number = ReadNumber(name, range)) field = static_cast<float>(*number);
}

void SettingsReader::Require(std::string_view name, bool fits, std::string_view allowed, Shown shown) {
    if (!fits) Refuse(name, allowed, shown);
}

Status SettingsReader::status() const {
    if (*failure) return **failure;
    return {};
}

Result<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Fail(kSettingsError, fmt::format("cannot open {}", file.string()));
    std::ostringstream text;
    text << in.rdbuf();
    // An empty file is no read error: it sets the fail bit on `text`, not the bad bit on `in`, so
    // ParseSettings gets empty text and decides.
    if (in.bad()) return Fail(kSettingsError, fmt::format("cannot read {}", file.string()));
    return ParseSettings(text.str(), file.string());
}

Result<nlohmann::json> ParseSettings(std::string_view text, std::string_view source) {
    Result<Json> root = JsonText::Parse(text);
    if (!root) return Fail(kSettingsError, fmt::format("{}: {}", source, root.error().message));
    if (!root->is_object()) {
        return Fail(kSettingsError,
                    fmt::format("{}: expected an object, got {}", source, Found(&*root, SettingsReader::Shown::Value)));
    }
    return root;
}
