#pragma once

#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Result.h"

/// JSON text from outside (files, replies, request bodies) into a document, or an Error with the parser's message
/// (which says where). A NUL byte is refused wherever it is: the parser would stop there and take the text before
/// it for the whole document, whatever follows.
namespace JsonText {

inline constexpr int kInvalidJson = 1;

Result<nlohmann::json> Parse(std::string_view text);
/// The same, keeping the members in the order written.
Result<nlohmann::ordered_json> ParseOrdered(std::string_view text);

}  // namespace JsonText
