/*
 * Runs the built programs as child processes and checks their exit codes, standard output and
 * standard error. One table of programs drives the checks of the shared command-line conventions
 * (help, version, usage errors); a second table drives ordinary tool runs, each in a freshly
 * filled folder. A last test plays the game without a window and compares what it wrote to the
 * terminal with its log file. A new program or run is added as a table row, whose name also
 * becomes part of the test's name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/ProjectVersion.h"
#include "support/ProgramRun.h"

namespace {

// Every program of the game, with a call that leaves out an argument it needs and what it answers.
struct Program {
    // Expected word for word in the usage line, in the version line and at the start of each
    // error.
    const char* name;
    const char* path;
    // Passed after the program's path; an empty list runs the program with no arguments at all.
    std::vector<std::string> missingArgument;
    // Only the middle of the message: the test adds the program's name before it and the pointer
    // to --help after it.
    const char* missingSaid;
};

// For example, "lanternbay-save dump" has to answer "lanternbay-save: FILE is required (see
// lanternbay-save --help)" and exit with 2.
const Program kPrograms[] = {
    {"lanternbay", LB_LANTERNBAY, {"--seconds"}, "--seconds needs a number"},
    {"lanternbay-backend", LB_BACKEND, {"--port"}, "--port needs a whole number"},
    {"lanternbay-save", LB_SAVE_TOOL, {"dump"}, "FILE is required"},
    {"lanternbay-titledata", LB_TITLEDATA_TOOL, {}, "FILE is required"},
    {"lanternbay-events", LB_EVENTS_TOOL, {"--data-dir"}, "--data-dir needs a value"},
    {"lanternbay-sounds", LB_SOUNDS_TOOL, {}, "OUTDIR is required"},
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same namespace
// as Program.
void PrintTo(const Program& program, std::ostream* out) { *out << program.name; }

class EveryProgram : public testing::TestWithParam<Program> {
protected:
    // Takes the arguments by value because the program's path is put in front of them, where
    // ProgramRun::Of expects it.
    ProgramRun Run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), GetParam().path);
        return ProgramRun::Of(arguments);
    }
    std::string Name() const { return GetParam().name; }
};

// Counts newline characters, so "x" gives 0 and "x\n" gives 1. A check for exactly one therefore
// also fails on a message that lacks its newline.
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
    // Compares the whole output, so an extra line or a missing newline fails too.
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
    EXPECT_TRUE(run.err.starts_with(Name() + ": " + GetParam().missingSaid + " (see " + Name() + " --help)"))
        << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
}

TEST_P(EveryProgram, TakesNoOptionForAFileOrFolderName) {
    // The folder's name is fixed for each program, so whatever an interrupted run left behind is
    // removed before the folder is made again.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("lanternbay-options-" + Name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path before = std::filesystem::current_path();
    // The child inherits this working directory, so an option mistaken for a relative file name
    // would leave a file here. A relative program path would be looked up from here as well.
    std::filesystem::current_path(folder);
    for (const char* option : {"-h", "--version"}) EXPECT_EQ(Run({option}).exitCode, 0) << option;
    // The working directory belongs to the whole test process, so it is put back before the folder
    // is removed. The checks above do not end the test early, so this line is reached even when
    // they fail.
    std::filesystem::current_path(before);
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "nothing written beside it";
    std::filesystem::remove_all(folder);
}

// An ordinary run of a tool, good input or bad: "DIR" in an argument stands for the run's folder, which holds
// record.json (an empty playfield), record.dat (built from it), rejected.json (title data with a key the game
// refuses) and damaged/analytics.db.
struct ToolRun {
    // Used as the test's name, so it has to be unique and made of letters, digits or underscores.
    const char* row;
    const char* path;  ///< the program, named as its file
    std::vector<std::string> arguments;
    int exitCode;
    // What standard output must hold: no byte at all, one JSON document, or text lines of which
    // none starts like a log line.
    enum class Output { Nothing, Json, Lines } output;
};

// A failing row is named, not dumped as bytes.
void PrintTo(const ToolRun& run, std::ostream* out) { *out << run.row; }

class EveryTool : public testing::TestWithParam<ToolRun> {
protected:
    // Runs anew for each row with a folder of its own, so no row sees files another one wrote.
    void SetUp() override {
        std::ofstream(folder / "record.json") << R"({"coins": 0, "bigCoins": 0, "redCoins": 0, "greenCoins": 0,
            "blueCoins": 0, "purpleCoins": 0, "pinkCoins": 0, "list_CoinPositions": [], "list_BigCoinPositions": [],
            "list_RedCoinPositions": [], "list_GreenCoinPositions": [], "list_BlueCoinPositions": [],
            "list_PurpleCoinPositions": [], "list_PinkCoinPositions": [], "list_VehicleIndexes": [],
            "list_VehiclePositions": [], "list_CollectedVehicleIndexes": []})";
        // Built with the save tool itself, so a broken "build" fails every row here. A fatal
        // failure in SetUp keeps the test body from running.
        ASSERT_EQ(ProgramRun::Of({LB_SAVE_TOOL, "build", Path("record.json"), Path("record.dat")}).exitCode, 0);
        // The setting's value is a string that itself contains JSON, hence the escaped quotes.
        std::ofstream(folder / "rejected.json") << R"({"GameSettings": "{\"maxVehicleAllowed\": -5}"})";
        std::filesystem::create_directories(folder / "damaged");
        // 4096 letters lack the header of an SQLite file, so the queue exists but cannot be read
        // as a database.
        std::ofstream(folder / "damaged" / "analytics.db") << std::string(4096, 'x');
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }

    TempFolder folder;
};

// Text after the last newline is dropped: "a\nb\n" gives "a" and "b", but "a\nb" gives only "a".
// Callers that care check the ending themselves.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// The game's own log lines ("[info] ...", "[warning] ...") are not a tool's output: stdout holds what the tool
// prints and nothing else, and every line on stderr is the tool's own, under its name.
TEST_P(EveryTool, WritesOnlyItsOwnOutputAndItsOwnErrors) {
    std::vector<std::string> arguments{GetParam().path};
    for (std::string argument : GetParam().arguments) {
        // Replaces the first "DIR" of an argument: "DIR/record.dat" becomes the path of record.dat
        // in this row's folder. Arguments without it pass unchanged.
        if (const std::size_t at = argument.find("DIR"); at != std::string::npos) {
            argument.replace(at, 3, folder.path().string());
        }
        arguments.push_back(argument);
    }
    const ProgramRun run = ProgramRun::Of(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    for (const std::string& line : LinesOf(run.err)) {
        // The expected prefix is the file name of the executable, as this table has no separate
        // program name.
        EXPECT_TRUE(line.starts_with(std::filesystem::path(GetParam().path).filename().string() + ": ")) << line;
    }
    // Catches an unfinished last line, which LinesOf would have left out of the loop above.
    EXPECT_TRUE(run.err.empty() || run.err.ends_with("\n")) << run.err;
    switch (GetParam().output) {
        case ToolRun::Output::Nothing:
            EXPECT_TRUE(run.out.empty()) << run.out;
            break;
        case ToolRun::Output::Json:
            // Checks the syntax without throwing; empty output is not valid JSON and fails.
            EXPECT_TRUE(nlohmann::json::accept(run.out)) << run.out;
            break;
        case ToolRun::Output::Lines:
            ASSERT_FALSE(run.out.empty());
            EXPECT_TRUE(run.out.ends_with("\n"));
            for (const std::string& line : LinesOf(run.out)) EXPECT_FALSE(line.starts_with("[")) << line;
            break;
    }
}

using Output = ToolRun::Output;

// The failing rows reuse the folder's files in the wrong role, such as JSON where a data file
// belongs. Rejected title data still prints JSON while exiting with 1, whereas a file that is no
// title data prints nothing and exits with 2. "DIR" itself has no queue, only its "damaged"
// subfolder does, and "DIR/record.dat/sounds" cannot be created because record.dat is a file.
const ToolRun kToolRuns[] = {
    {"SaveDump", LB_SAVE_TOOL, {"dump", "DIR/record.dat"}, 0, Output::Json},
    {"SaveBuild", LB_SAVE_TOOL, {"build", "DIR/record.json", "DIR/built.dat"}, 0, Output::Nothing},
    {"SaveDumpOfNoDataFile", LB_SAVE_TOOL, {"dump", "DIR/rejected.json"}, 1, Output::Nothing},
    {"SaveBuildOfNoRecord", LB_SAVE_TOOL, {"build", "DIR/rejected.json", "DIR/never.dat"}, 1, Output::Nothing},
    {"TitledataApplied", LB_TITLEDATA_TOOL, {LB_TITLE_DATA, "--country", "DE"}, 0, Output::Json},
    {"TitledataRejected", LB_TITLEDATA_TOOL, {"DIR/rejected.json"}, 1, Output::Json},
    {"TitledataOfNoTitleData", LB_TITLEDATA_TOOL, {"DIR/record.dat"}, 2, Output::Nothing},
    {"EventsOfAFolderWithoutQueue", LB_EVENTS_TOOL, {"--data-dir", "DIR"}, 0, Output::Nothing},
    {"EventsOfADamagedQueue", LB_EVENTS_TOOL, {"--data-dir", "DIR/damaged"}, 1, Output::Nothing},
    {"Sounds", LB_SOUNDS_TOOL, {"DIR/sounds"}, 0, Output::Lines},
    {"SoundsIntoNoFolder", LB_SOUNDS_TOOL, {"DIR/record.dat/sounds"}, 1, Output::Nothing},
};

// Moves on by one character after a match, so overlapping matches count: "aa" is found twice in
// "aaa".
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
        // Each pass gets its own data folder, so the verbose run's log does not include lines of
        // the plain run.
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
        // The line has to occur at least four times in the log; otherwise showing it once on the
        // terminal would prove nothing about repeats.
        ASSERT_GT(Count(log, "<color=$FFFFFF>" + repeated + "</color>"), 3u) << "the file keeps the line as written";
        // ProgramRun sends standard error to a file, so the game does not see a terminal there.
        EXPECT_EQ(Count(run.err, "<color="), 0u) << "no mark-up on a terminal that is a file";
        if (verbose) {
            // The bare text is counted on both sides because the log wraps it in colour tags and
            // the terminal output does not.
            EXPECT_EQ(Count(run.err, repeated), Count(log, repeated));
        } else {
            EXPECT_EQ(Count(run.err, repeated), 1u) << run.err;
        }
    }
}

// GoogleTest does not allow hyphens in test names, so "lanternbay-save" becomes "lanternbay_save".
INSTANTIATE_TEST_SUITE_P(Programs, EveryProgram, testing::ValuesIn(kPrograms), [](const auto& info) {
    std::string name = info.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

INSTANTIATE_TEST_SUITE_P(Runs, EveryTool, testing::ValuesIn(kToolRuns),
                         [](const auto& info) { return std::string(info.param.row); });

}  // namespace
