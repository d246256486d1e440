/*
 * Checks how ParseBackendOptions treats values at the edges of their ranges, whether they come
 * from the command line or from a JSON config file. A table of OptionCase entries drives
 * BackendOptionRefusal: a case becomes an argument list, is parsed, and must yield no config, the
 * exit code and the expected text. A separate test passes accepted values through the same parser
 * and reads them back from the config. No service is started; only the parsed result is examined.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "emulator/BackendOptions.h"
#include "support/TempFolder.h"

namespace {

struct OptionCase {
    const char* name;
    std::vector<std::string> arguments;
    const char* config;   ///< written to a --config file when set
    const char* message;  ///< what the refusal must say: the option or member and what it may be
};

class BackendOptionRefusal : public testing::TestWithParam<OptionCase> {};

// Values that would stop the service or every call later are refused at start with exit code 2.
TEST_P(BackendOptionRefusal, NamesTheValueAndItsRange) {
    const OptionCase& option = GetParam();
    // Declared outside the if, so the folder lasts until the parser has read the file written into
    // it.
    const TempFolder folder;
    // A copy, as the parameter is const and --config may have to be appended.
    std::vector<std::string> arguments = option.arguments;
    // Null means no file at all. An empty string would still be written and passed on, as an empty
    // file.
    if (option.config) {
        const std::filesystem::path file = folder / "backend.json";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is parsed.
        std::ofstream(file) << option.config;
        arguments.insert(arguments.end(), {"--config", file.string()});
    }
    const ParsedBackendOptions parsed = ParseBackendOptions(arguments);
    EXPECT_FALSE(parsed.config);
    EXPECT_EQ(parsed.exitCode, 2);
    // A substring search, so the message may say more than the case lists. ConfigNotJson relies on
    // this and leaves the JSON library's further wording open.
    EXPECT_NE(parsed.message.find(option.message), std::string::npos) << parsed.message;
}

// ConfigDepositPast32Bits uses 1099511627776, which is 2 to the power 40: its low 32 bits are
// zero, so a value narrowed before the range check would pass as 0. Case names become test names,
// so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Values, BackendOptionRefusal,
    testing::Values(
        OptionCase{"HundredMillionThreads",
                   {"--threads", "100000000"},
                   nullptr,
                   "--threads: expected 1 to 1024, got 100000000"},
        OptionCase{"NegativeThreads", {"--threads", "-5"}, nullptr, "--threads: expected 1 to 1024, got -5"},
        OptionCase{"EndlessTickets",
                   {"--ticket-lifetime", "9223372036854775807"},
                   nullptr,
                   "--ticket-lifetime: expected 1 to 31536000, got 9223372036854775807"},
        OptionCase{"NegativeTickets",
                   {"--ticket-lifetime", "-1"},
                   nullptr,
                   "--ticket-lifetime: expected 1 to 31536000, got -1"},
        OptionCase{"PortPastTheTop", {"--port", "70000"}, nullptr, "--port: expected 0 to 65535, got 70000"},
        OptionCase{"YearLongLatency",
                   {"--latency-ms", "31536000000"},
                   nullptr,
                   "--latency-ms: expected 0 to 600000, got 31536000000"},
        OptionCase{
            "FailureRateOfFive", {"--fail", "*=5"}, nullptr, "--fail *=5: expected CALL=RATE with RATE from 0 to 1"},
        OptionCase{"LowerCaseCountry", {"--country", "de"}, nullptr, "--country de: expected two capital letters"},
        OptionCase{"ConfigThreads",
                   {},
                   R"({"workerThreads": 2000})",
                   "workerThreads: expected a whole number from 1 to 1024, got 2000"},
        OptionCase{"ConfigTickets",
                   {},
                   R"({"ticketLifetimeSeconds": -1})",
                   "ticketLifetimeSeconds: expected a whole number from 1 to 31536000, got -1"},
        OptionCase{"ConfigDepositPast32Bits",
                   {},
                   R"({"currencies": {"CN": 1099511627776}})",
                   "currencies.CN: expected a whole number from 0 to 2147483647, got 1099511627776"},
        OptionCase{"ConfigNegativeDeposit",
                   {},
                   R"({"currencies": {"CN": -10}})",
                   "currencies.CN: expected a whole number from 0 to 2147483647, got -10"},
        OptionCase{"ConfigFailureRateOfFive",
                   {},
                   R"({"failureRate": {"AddUserVirtualCurrency": 5}})",
                   "failureRate.AddUserVirtualCurrency: expected a number from 0 to 1, got 5"},
        OptionCase{"ConfigPortAsText",
                   {},
                   R"({"port": "8080"})",
                   "port: expected a whole number from 0 to 65535, got \"8080\""},
        OptionCase{"ConfigNotJson", {}, R"({"port": 80,})", "invalid JSON: parse error at line 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Threads 1, port 65535 and rate 1 are the very ends of their ranges, so an off-by-one in a limit
// shows here.
TEST(BackendOptions, ValuesInRangeAreTaken) {
    const ParsedBackendOptions parsed =
        ParseBackendOptions({"--threads", "1", "--ticket-lifetime", "60", "--port", "65535", "--fail", "*=1"});
    // ASSERT, because the lines below dereference config.
    ASSERT_TRUE(parsed.config) << parsed.message;
    EXPECT_EQ(parsed.config->workerThreads, 1);
    EXPECT_EQ(parsed.config->ticketLifetime, std::chrono::seconds(60));
    EXPECT_EQ(parsed.config->port, 65535);
    EXPECT_EQ(parsed.config->faults.failureRate.at("*"), 1.0);
}

}  // namespace
