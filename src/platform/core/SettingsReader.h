#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

/// The whole numbers a setting may take, both ends included.
struct WholeRange {
    std::int64_t lowest;
    std::int64_t highest;
};

/// The numbers a setting may take, both ends included; never NaN or infinite.
struct NumberRange {
    double lowest;
    double highest;
};

/// Reads one object of a JSON settings file, member by member, into the fields of a settings record. A member that
/// is absent leaves its field as it is. The first member that does not fit fails the read with its path, what it
/// holds and what it may hold (`backend.timeoutMs: expected a whole number from 1 to 600000, got "10"`); reads
/// after a failure change nothing, so a section reads as a plain list of calls followed by status().
class SettingsReader {
public:
    /// Secrets are TypeOnly: a message names their type, never what they hold.
    enum class Shown { Value, TypeOnly };

    /// `object` must outlive the reader; `path` names it in messages ("backend"), empty for a file's top level.
    SettingsReader(const nlohmann::json& object, std::string path);

    /// The member as a nested object; an absent one reads as a section without members.
    SettingsReader Section(std::string_view name);
    bool Has(std::string_view name) const;
    /// The member as written, for a shape the typed reads do not cover; null when absent, or after a failure.
    const nlohmann::json* Member(std::string_view name) const;
    /// The member names in the order written; none after a failure.
    std::vector<std::string> Names() const;

    void Text(std::string_view name, std::string& field, Shown shown = Shown::Value);
    /// Text that is an http or https address, or empty for `whenEmpty` ("the embedded service").
    void WebAddress(std::string_view name, std::string& field, std::string_view whenEmpty);
    void Flag(std::string_view name, bool& field);
    template <class Whole>
    void Integer(std::string_view name, Whole& field, WholeRange range) {
        if (const std::optional<std::int64_t> value = ReadInteger(name, range)) field = static_cast<Whole>(*value);
    }
    /// A whole count of the duration's unit ("timeoutMs" into milliseconds).
    template <class Rep, class Period>
    void Duration(std::string_view name, std::chrono::duration<Rep, Period>& field, WholeRange range) {
        if (const std::optional<std::int64_t> value = ReadInteger(name, range)) {
            field = std::chrono::duration<Rep, Period>(static_cast<Rep>(*value));
        }
    }
    void Number(std::string_view name, double& field, NumberRange range);
    void Number(std::string_view name, float& field, NumberRange range);

    /// Fails the read at member `name` unless `fits`, saying that it expected `allowed`.
    void Require(std::string_view name, bool fits, std::string_view allowed, Shown shown = Shown::Value);

    /// The first failure, with code 2 (a settings error ends a program with exit code 2).
    Status status() const;

private:
    SettingsReader(const nlohmann::json* object, std::string path, std::shared_ptr<std::optional<Error>> failure);

    std::optional<std::int64_t> ReadInteger(std::string_view name, WholeRange range);
    std::optional<double> ReadNumber(std::string_view name, NumberRange range);
    void Refuse(std::string_view name, std::string_view allowed, Shown shown);

    const nlohmann::json* object;  ///< null for an absent section
    std::string path;
    std::shared_ptr<std::optional<Error>> failure;  ///< shared with the sections read from this one
};

/// A settings file: a JSON object, or why not ("FILE: invalid JSON: ... at line 3, column 5").
Result<nlohmann::json> ReadSettingsFile(const std::filesystem::path& file);
/// The same for settings text from `source` (named in messages).
Result<nlohmann::json> ParseSettings(std::string_view text, std::string_view source);
