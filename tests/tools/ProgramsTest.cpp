#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/ProjectVersion.h"
#include "support/ProgramRun.h"

namespace {

// Every program of the game, with a call that leaves out an argument it needs.
struct Program {
    const char* name;
    const char* path;
    std::vector<std::string> missingArgument;
};

const Program kPrograms[] = {
    {"lanternbay", LB_LANTERNBAY, {"--seconds"}},          {"lanternbay-backend", LB_BACKEND, {"--port"}},
    {"lanternbay-save", LB_SAVE_TOOL, {"dump"}},           {"lanternbay-titledata", LB_TITLEDATA_TOOL, {}},
    {"lanternbay-events", LB_EVENTS_TOOL, {"--data-dir"}}, {"lanternbay-sounds", LB_SOUNDS_TOOL, {}},
};

class EveryProgram : public testing::TestWithParam<Program> {
protected:
    ProgramRun Run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), GetParam().path);
        return ProgramRun::Of(arguments);
    }
    std::string Name() const { return GetParam().name; }
};

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_P(EveryProgram, HelpGoesToStandardOutputAndExitsZero) {
    const ProgramRun run = Run({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.empty()) << run.err;
    EXPECT_NE(run.out.find("Usage: " + Name()), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("--version"), std::string::npos);
    EXPECT_FALSE(run.out.ends_with("\n\n")) << "one newline at the end, no blank lines";
    EXPECT_EQ(run.out.find("Excludes:"), std::string::npos) << "option relations are said in words, not as tags";
    EXPECT_EQ(run.out.find("Needs:"), std::string::npos);
}

TEST_P(EveryProgram, VersionNamesTheProgramAndTheProjectVersion) {
    const ProgramRun run = Run({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, Name() + " " + kProjectVersion + "\n");
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST_P(EveryProgram, AnUnknownOptionIsOneLineNamingTheProgramAndExitsTwo) {
    const ProgramRun run = Run({"--bogus"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(run.err.starts_with(Name() + ": unknown option --bogus")) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
}

TEST_P(EveryProgram, AMissingArgumentIsOneLineNamingTheProgramAndExitsTwo) {
    const ProgramRun run = Run(GetParam().missingArgument);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(run.err.starts_with(Name() + ": ")) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
}

TEST_P(EveryProgram, TakesNoOptionForAFileOrFolderName) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("lanternbay-options-" + Name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    for (const char* option : {"-h", "--version"}) EXPECT_EQ(Run({option}).exitCode, 0) << option;
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing written beside it";
    std::filesystem::remove_all(folder);
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Half a minute of play logs the maximum level at every payout and the coin sync every few seconds: the terminal
// shows each such line once (without its colour tags when it is no terminal), the log file every time.
TEST(GameTerminal, ShowsARepeatedLineOnceUnlessVerboseAndTheLogFileKeepsEveryOne) {
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "--verbose" : "plain");
        const TempFolder folder;
        std::vector<std::string> arguments{
            LB_LANTERNBAY, "--headless", "--seconds", "30",         "--autoplay",
            "2",           "--seed",     "3",         "--data-dir", folder.path().string()};
        if (verbose) arguments.push_back("--verbose");
        const ProgramRun run = ProgramRun::Of(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        std::ifstream logFile(folder / "lanternbay.log");
        const std::string log{std::istreambuf_iterator<char>(logFile), std::istreambuf_iterator<char>()};
        const std::string repeated = "(Playfab) User Data Updated";
        ASSERT_GT(Count(log, "<color=$FFFFFF>" + repeated + "</color>"), 3u) << "the file keeps the line as written";
        EXPECT_EQ(Count(run.err, "<color="), 0u) << "no mark-up on a terminal that is a file";
        if (verbose) {
            EXPECT_EQ(Count(run.err, repeated), Count(log, repeated));
        } else {
            EXPECT_EQ(Count(run.err, repeated), 1u) << run.err;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(kPrograms), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
