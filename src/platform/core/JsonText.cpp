/*
 * Turns text into a JSON document or an Error; one template serves both document types, so the two
 * entry points refuse the same input with the same messages.
 */
#include "platform/core/JsonText.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace JsonText {
namespace {

template <class Json>
Result<Json> ParseAs(std::string_view text) {
    if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
        return Fail(kInvalidJson, fmt::format("invalid JSON: a NUL byte at byte {}", nul));
    }
    // The library reports bad text by throwing; catching it here turns the failure into a Result,
    // as callers expect.
    try {
        return Json::parse(text);
    } catch (const typename Json::exception& error) {
        // Drop the library's "[json.exception.parse_error.101] " prefix: the rest says where and what.
        const std::string_view what = error.what();
        // A message without the bracket is passed on whole.
        const std::size_t bracket = what.find("] ");
        return Fail(kInvalidJson, fmt::format("invalid JSON: {}",
                                              bracket == std::string_view::npos ? what : what.substr(bracket + 2)));
    }
}

}  // namespace

Result<nlohmann::json> Parse(std::string_view text) { return ParseAs<nlohmann::json>(text); }

Result<nlohmann::ordered_json> ParseOrdered(std::string_view text) { return ParseAs<nlohmann::ordered_json>(text); }

}  // namespace JsonText
