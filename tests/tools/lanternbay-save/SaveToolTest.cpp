/*
 * Runs the save tool inside the test process, with string streams in place of the standard ones,
 * to turn data files into JSON with dump and JSON back into data files with build. The accepting
 * tests save a record, dump it, build it again and compare the loaded result with the start. The
 * refusing tests begin with good JSON, break something in it, and expect a message and no target
 * file. Exit code 0 means done, 1 means an input or a path was refused, and 2 means the command
 * line itself was wrong.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lanternbay-save/SaveTool.h"
#include "persistence/DataFile.h"
#include "persistence/DozerDataSamples.h"
#include "platform/storage/AtomicFile.h"
#include "support/TempFolder.h"

namespace {

using Json = nlohmann::ordered_json;

struct ToolRun {
    // Starts at a value that no test expects, so a run that never set it cannot pass for a
    // success.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `input` is what the tool finds on its standard input. Without it the stream is at its end from
// the start, so a command that read it by mistake would get nothing instead of waiting for a
// keyboard.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.exitCode = RunSaveTool(arguments, in, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

class SaveTool : public testing::Test {
protected:
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Returns the path so that a call can stand inside an argument list. The stream is a temporary
    // that closes at the end of its statement, so the text is on disk before the tool opens the
    // file; binary mode keeps line ends as given.
    std::string WriteText(const std::string& name, const std::string& text) const {
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    // Goes through a real file, in.dat, which each call overwrites. The checks are EXPECT and not
    // ASSERT because GoogleTest's ASSERT macros return without a value and so need a void
    // function.
    std::string Dumped(const DozerData& data) const {
        EXPECT_TRUE(DataFile::Save(Path("in.dat"), data).ok());
        const ToolRun dump = RunTool({"dump", Path("in.dat")});
        EXPECT_EQ(dump.exitCode, 0) << dump.err;
        return dump.out;
    }

    TempFolder folder;
};

TEST_F(SaveTool, DumpNamesTheSeventeenMembersInOrderWithTheirValues) {
    DozerData data;
    data.coins = 2;
    // The two entries match coins = 2. The missing one has to come out as null, which keeps it
    // apart from an empty text.
    data.list_CoinPositions = {"0.5 1.25 -3", std::nullopt};
    data.list_VehicleIndexes = {7, 2};
    data.list_VehiclePositions = {"1 1 1", "2 1 1"};
    data.list_CollectedVehicleIndexes = {5};
    const Json dumped = Json::parse(Dumped(data));
    // The order can be compared only because Json is the ordered kind here: plain nlohmann::json
    // sorts its members by name and would hide a change of order.
    std::vector<std::string> names;
    for (const auto& [name, value] : dumped.items()) names.push_back(name);
    std::vector<std::string> expected;
    for (const DozerDataMember& member : kDozerDataMembers) expected.emplace_back(member.name);
    EXPECT_EQ(names, expected);
    EXPECT_EQ(dumped["coins"], 2);
    // Members the test left alone are printed too, a count as 0 and a list as [], instead of being
    // left out.
    EXPECT_EQ(dumped["bigCoins"], 0);
    EXPECT_EQ(dumped["list_CoinPositions"], Json::parse(R"(["0.5 1.25 -3", null])"));
    EXPECT_EQ(dumped["list_BigCoinPositions"], Json::array());
    EXPECT_EQ(dumped["list_VehicleIndexes"], Json::parse("[7, 2]"));
    EXPECT_EQ(dumped["list_CollectedVehicleIndexes"], Json::parse("[5]"));
}

// Whatever dump prints of a record the game restores as it reads builds back to the same record, through a file
// or the standard input.
TEST_F(SaveTool, WhatDumpPrintsBuildsBackToTheSameRecord) {
    DozerData exponents;
    exponents.coins = 2;
    // Positions are carried as text, so the spelling of each number has to survive: 1E+07 may not
    // come back as 10000000, nor -0 as 0. The second entry shows that build accepts words after
    // the three numbers and keeps them.
    exponents.list_CoinPositions = {"1E+07 -0 2.5E-05", "1 2 3 as written by a later version"};
    const DozerData samples[] = {DozerData{}, DozerDataSamples::Realistic(300, 20), exponents};
    for (const DozerData& sample : samples) {
        const std::string json = Dumped(sample);
        // Stops at the first failure, because out.dat is shared by the samples: after a refused
        // build the file of the sample before would still be there to load.
        ASSERT_EQ(RunTool({"build", WriteText("record.json", json), Path("out.dat")}).exitCode, 0);
        const Result<DozerData> built = DataFile::Load(Path("out.dat"));
        ASSERT_TRUE(built.ok()) << built.error().message;
        EXPECT_TRUE(*built == sample);

        // A source of "-" makes build read the standard input. The result goes to a file of its
        // own, so that the comparison cannot be met by out.dat.
        const ToolRun piped = RunTool({"build", "-", Path("piped.dat")}, json);
        ASSERT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_TRUE(*DataFile::Load(Path("piped.dat")) == sample);
    }
}

// A file the game wrote never holds these, but a damaged one may: dump shows it as it is, build will not write it
// back as it is.
TEST_F(SaveTool, DumpShowsARecordTheGameWouldRestoreOtherwiseAndBuildRefusesIt) {
    // Dumped also expects exit code 0, so this line checks that dump accepts the record that build
    // refuses below. The refusal rests on a count having to equal the length of its list: here
    // 2147483647 against 6.
    const std::string json = Dumped(DozerDataSamples::Awkward());
    const ToolRun run = RunTool({"build", WriteText("awkward.json", json), Path("never.dat")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("coins is 2147483647 but list_CoinPositions holds 6 positions"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(Path("never.dat")));
}

TEST_F(SaveTool, BuildRefusesJsonThatIsNotARecordAndWritesNothing) {
    const Json good = Json::parse(Dumped(DozerData{}));
    // Works on a copy, so that the cases stay independent of each other. A name the record lacks
    // is added rather than replaced, which is how list_coinPositions, with its small c, becomes an
    // unknown member.
    const auto with = [&](const char* member, Json value) {
        Json changed = good;
        changed[member] = std::move(value);
        return changed.dump();
    };
    Json missing = good;
    missing.erase("list_CollectedVehicleIndexes");
    // Each `fault` is only a part of the expected message. The integers lie one step outside 32
    // bits: 2147483648 is one above the largest and -2147483649 one below the smallest. The two
    // longest lists hold one entry more than their limit while the matching count or list stays at
    // zero or empty, and the limit must still be reported. The messages spell out 4000 and 100, so
    // a change of either constant needs a change here as well.
    const struct {
        std::string json;
        std::string fault;
    } cases[] = {
        {"{\"coins\": ", "not valid JSON"},
        {"[1, 2]", "not an object"},
        {missing.dump(), "list_CollectedVehicleIndexes is missing"},
        {with("list_coinPositions", Json::array()), "unknown member \"list_coinPositions\""},
        {with("coins", 2147483648LL), "coins is not a 32-bit integer"},
        {with("bigCoins", 1.5), "bigCoins is not a 32-bit integer"},
        {with("redCoins", "3"), "redCoins is not a 32-bit integer"},
        {with("list_CoinPositions", "1 2 3"), "list_CoinPositions is not an array"},
        {with("list_PinkCoinPositions", Json::parse(R"(["1 2 3", 4])")), "list_PinkCoinPositions[1] is neither"},
        {with("list_VehicleIndexes", Json::parse("[1, -2147483649]")), "list_VehicleIndexes[1] is not a 32-bit"},
        {with("list_CollectedVehicleIndexes", Json::parse("[null]")), "list_CollectedVehicleIndexes[0] is not"},
        {with("list_CoinPositions", Json(std::vector<std::string>(kMaxRestoredCoins + 1, "0 1 0"))),
         "more than the 4000 a playfield takes"},
        {with("list_VehicleIndexes", Json(std::vector<int>(kMaxRestoredVehicles + 1, 3))),
         "more than the 100 a playfield takes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const ToolRun run = RunTool({"build", WriteText("bad.json", c.json), Path("never.dat")});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.fault), std::string::npos) << run.err;
        // All cases share this target, so once one of them writes it the later ones fail here too;
        // the first failing trace is the one to look at.
        EXPECT_FALSE(std::filesystem::exists(Path("never.dat")));
    }
}

TEST_F(SaveTool, FilesThatCannotBeReadAndBadUsageHaveTheirOwnExitCodes) {
    ASSERT_TRUE(AtomicFile::Write(Path("damaged.dat"), "not a data file").ok());
    // The entries are evaluated in order, so ok.json is written while the table is being built and
    // exists when the last case names it. That case therefore fails for its missing target alone,
    // with code 2. The build into no/such/folder has good input and gets code 1, since its command
    // line is well formed.
    const struct {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    } cases[] = {
        {{"dump", Path("damaged.dat")}, 1, "damaged.dat"},
        {{"dump", Path("missing.dat")}, 1, "missing.dat"},
        {{"build", Path("missing.json"), Path("out.dat")}, 1, "cannot read"},
        {{"dump", folder.path().string()}, 1, "is a folder"},
        {{"build", folder.path().string(), Path("out.dat")}, 1, "is a folder"},
        {{"build", WriteText("ok.json", Dumped(DozerData{})), Path("no/such/folder/out.dat")}, 1, "out.dat"},
        {{}, 2, "lanternbay-save: expected dump or build"},
        {{"restore", Path("damaged.dat")}, 2, "lanternbay-save: unknown command restore: expected dump or build"},
        {{"--bogus"}, 2, "lanternbay-save: unknown option --bogus"},
        {{"dump"}, 2, "FILE"},
        {{"build", Path("ok.json")}, 2, "FILE"},
    };
    for (const auto& c : cases) {
        // The empty command line needs its own label, as it has no first argument to read.
        SCOPED_TRACE(c.arguments.empty() ? std::string("no arguments") : c.arguments[0]);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Failures speak on the error stream only, so a caller that redirects the output never
        // takes a message for JSON.
        EXPECT_TRUE(run.out.empty());
    }
    const ToolRun help = RunTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("build"), std::string::npos);
}

// A record of the right shape that the game would restore other than it reads.
struct Contradiction {
    // Becomes the end of the test's name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    Json changes;       ///< members set over a record the tool stands behind
    const char* fault;  ///< the whole message after "FILE: "
};

// GoogleTest finds this by the type of its argument, so it has to stay in the same namespace as
// Contradiction. Failures then show the row's name.
void PrintTo(const Contradiction& contradiction, std::ostream* out) { *out << contradiction.name; }

class SaveToolBuild : public testing::TestWithParam<Contradiction> {
protected:
    TempFolder folder;
};

TEST_P(SaveToolBuild, RefusesARecordItCannotStandBehindNamingTheMemberAndWhy) {
    // A consistent start: one coin with one position, and one vehicle with one position.
    Json record = Json::parse(R"({"coins": 1, "list_CoinPositions": ["0 1 0"],
                                  "list_VehicleIndexes": [4], "list_VehiclePositions": ["1 1 1"]})");
    // Fills in the rest from the tool's own table of members, 0 for a count and [] for a list. A
    // member added to that table is thus covered here without an edit, and no row fails for a
    // missing member.
    for (const DozerDataMember& member : kDozerDataMembers) {
        if (!record.contains(member.name)) record[std::string(member.name)] = member.count ? Json(0) : Json::array();
    }
    // Comes last, so that a row replaces whole members and inherits the others. CountAboveItsList
    // sets only coins to 2, and the list keeps its single position.
    for (const auto& [member, value] : GetParam().changes.items()) record[member] = value;
    const std::string source = (folder / "record.json").string();
    const std::string target = (folder / "out.dat").string();
    std::ofstream(source) << record.dump();

    const ToolRun run = RunTool({"build", source, target});
    EXPECT_EQ(run.exitCode, 1);
    // Compares the whole error output, so a second complaint, or another one reported first, fails
    // the row.
    EXPECT_EQ(run.err, "lanternbay-save: " + source + ": " + GetParam().fault + "\n");
    EXPECT_TRUE(run.out.empty());
    EXPECT_FALSE(std::filesystem::exists(target));
}

// A row that adds positions to an empty list also sets its count, as TwoNumbers does with
// pinkCoins = 2; otherwise the count would be at odds with the list as well.
// ZeroCountHidesItsCoins leaves the count out on purpose. 1e39 is well-formed but lies above the
// largest float, about 3.4e38. The messages also fix the wording: "1 position" but "0 positions",
// and long text cut short with dots after the closing quote.
const Contradiction kContradictions[] = {
    {"CountAboveItsList", Json{{"coins", 2}}, "coins is 2 but list_CoinPositions holds 1 position"},
    {"CountBelowItsList", Json{{"bigCoins", 1}, {"list_BigCoinPositions", {"0 1 0", "1 1 0"}}},
     "bigCoins is 1 but list_BigCoinPositions holds 2 positions"},
    {"ZeroCountHidesItsCoins", Json{{"list_PurpleCoinPositions", {"0 1 0"}}},
     "purpleCoins is 0 but list_PurpleCoinPositions holds 1 position"},
    {"NegativeCount", Json{{"redCoins", -1}}, "redCoins is -1 but list_RedCoinPositions holds 0 positions"},
    {"DecimalComma", Json{{"list_CoinPositions", {"0,5 1 0"}}},
     "list_CoinPositions[0] \"0,5 1 0\" does not parse: \"0,5\" is not a number a position can hold"},
    {"TwoNumbers", Json{{"pinkCoins", 2}, {"list_PinkCoinPositions", {"0 1 0", "0 1"}}},
     "list_PinkCoinPositions[1] \"0 1\" does not parse: it holds 2 of the three numbers \"x y z\""},
    {"TwoSpacesInARow", Json{{"list_CoinPositions", {"0  1 0"}}},
     "list_CoinPositions[0] \"0  1 0\" does not parse: a space too many"},
    {"Empty", Json{{"greenCoins", 1}, {"list_GreenCoinPositions", {""}}},
     "list_GreenCoinPositions[0] is empty, not three numbers \"x y z\""},
    {"Null", Json{{"blueCoins", 1}, {"list_BlueCoinPositions", {nullptr}}},
     "list_BlueCoinPositions[0] is null, not a position \"x y z\""},
    {"PastAFloat", Json{{"list_CoinPositions", {"0 1e39 0"}}},
     "list_CoinPositions[0] \"0 1e39 0\" does not parse: \"1e39\" is not a number a position can hold"},
    {"NotANumber", Json{{"list_CoinPositions", {"NaN 1 0"}}},
     "list_CoinPositions[0] \"NaN 1 0\" does not parse: \"NaN\" is not a number a position can hold"},
    {"LongTextCutShort", Json{{"list_CoinPositions", {std::string(100, '7')}}},
     "list_CoinPositions[0] \"7777777777777777777777777777777777777777\"... does not parse: "
     "\"7777777777777777777777777777777777777777\"... is not a number a position can hold"},
    {"VehicleWithoutPosition", Json{{"list_VehicleIndexes", {4, 9}}},
     "list_VehiclePositions holds 1 position for the 2 vehicles of list_VehicleIndexes"},
    {"PositionWithoutVehicle", Json{{"list_VehiclePositions", {"1 1 1", "2 1 1"}}},
     "list_VehiclePositions holds 2 positions for the 1 vehicle of list_VehicleIndexes"},
    {"VehiclePositionThatDoesNotParse", Json{{"list_VehiclePositions", {"1 1 x"}}},
     "list_VehiclePositions[0] \"1 1 x\" does not parse: \"x\" is not a number a position can hold"},
};

INSTANTIATE_TEST_SUITE_P(Contradictions, SaveToolBuild, testing::ValuesIn(kContradictions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
