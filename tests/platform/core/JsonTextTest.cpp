/*
 * Runs the same texts through both JSON parsers, the plain one and the one with ordered keys, and
 * expects them to agree on what is valid. For a rejected text, the error code and a part of the
 * message are checked on the plain parser's result.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"

namespace {

struct TextCase {
    const char* name;
    // A std::string and not a C string, because some cases carry NUL bytes inside the text.
    std::string text;
    bool parses;
    const char* message;  ///< part of the error when it does not
};

class JsonTextParse : public testing::TestWithParam<TextCase> {};

// Only one whole JSON value is a document: what follows it, even behind a NUL byte, makes the text invalid.
TEST_P(JsonTextParse, TakesOneWholeValueOnly) {
    const TextCase& text = GetParam();
    const Result<nlohmann::json> parsed = JsonText::Parse(text.text);
    const Result<nlohmann::ordered_json> ordered = JsonText::ParseOrdered(text.text);
    ASSERT_EQ(parsed.ok(), text.parses) << (parsed ? parsed->dump() : parsed.error().message);
    ASSERT_EQ(ordered.ok(), text.parses);
    if (!text.parses) {
        EXPECT_EQ(parsed.error().code, JsonText::kInvalidJson);
        EXPECT_NE(parsed.error().message.find(text.message), std::string::npos) << parsed.error().message;
    }
}

using namespace std::string_literals;
// The s suffix keeps what follows a NUL; without it the text would end there and "{}\0" would be
// tested as a valid "{}". NUL positions count from 0, so the one after the two braces is at byte
// 2, while columns count from 1: the truncated text has 11 characters and fails at column 12.
INSTANTIATE_TEST_SUITE_P(
    Texts, JsonTextParse,
    testing::Values(TextCase{"Object", R"({"Amount": 1})", true, ""},
                    TextCase{"SurroundedByBlanks", " \n[1, 2]\t ", true, ""},
                    TextCase{"JunkAfterTheValue", R"({"Amount": 1} {"Amount": 2})", false, "syntax error"},
                    TextCase{"NulThenJunk", "{\"Amount\": 1}\0junk"s, false, "a NUL byte at byte 13"},
                    TextCase{"NulAtTheEnd", "{}\0"s, false, "a NUL byte at byte 2"},
                    TextCase{"NulInsideAString", "[\"a\0b\"]"s, false, "a NUL byte at byte 3"},
                    TextCase{"Truncated", R"({"Amount": )", false, "line 1, column 12"},
                    TextCase{"Empty", "", false, "unexpected end of input"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
