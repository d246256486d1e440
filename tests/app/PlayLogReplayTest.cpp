/*
 * Checks that a recorded session can be played again to the same end, and that a log which cannot
 * be trusted to do so is turned down. The suite's set-up runs the game once with recording on;
 * each test then replays that log, or an altered copy of it, in a new process and looks at the
 * exit code, the JSON summary and the error text. A replay that merely diverges still prints its
 * summary, while a refused log prints nothing on standard output. Altered copies go into a folder
 * of the test's own, so the shared recording stays as it was.
 */
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "app/PlayLogSessions.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;

// One recording for the suite: 20 s of autoplay against the embedded backend with a third of the balance writes
// failing and replies late by up to 65 ms, and an advert shown and watched to its end.
class PlayLogReplay : public ::testing::Test {
protected:
    // GoogleTest calls this once per suite, and the derived fixtures below are suites of their
    // own, so each of them makes its recording anew. The result is not checked here; the tests
    // that need a good recording assert its exit code themselves.
    static void SetUpTestSuite() {
        folder = new TempFolder;
        // The stream is a temporary, so the settings are fully written and closed before the
        // program that reads them starts.
        std::ofstream(*folder / "faults.json") << R"({"backend": {"coinSyncSeconds": 1,
            "embedded": {"latencyMs": 5, "jitterMs": 60,
                         "failureRate": {"AddUserVirtualCurrency": 0.35, "SubtractUserVirtualCurrency": 0.35}}},
            "adverts": {"local": {"fillLatencySeconds": 0.5, "advertSeconds": 2}}})";
        recording =
            new ProgramRun(ProgramRun::Of({LB_LANTERNBAY, "--headless", "--seconds", "20", "--seed", "11", "--autoplay",
                                           "4", "--advert-at", "3", "--settings", (*folder / "faults.json").string(),
                                           "--data-dir", (*folder / "data").string(), "--record", log().string()}));
    }
    static void TearDownTestSuite() {
        delete recording;
        delete folder;
    }
    // Uses the shared folder, so it can be called just between the set-up and the tear-down of the
    // suite.
    static std::filesystem::path log() { return *folder / "session.lbplay"; }

    // Static because GoogleTest builds a new fixture object for each test, while the recording has
    // to outlast them all.
    static TempFolder* folder;
    static ProgramRun* recording;
    // One per test, for the logs it alters.
    TempFolder own;
};

TempFolder* PlayLogReplay::folder = nullptr;
ProgramRun* PlayLogReplay::recording = nullptr;

TEST_F(PlayLogReplay, ASessionWithBackendFaultsAndAnAdvertReplaysToTheSameEnd) {
    ASSERT_EQ(recording->exitCode, 0) << recording->err;
    // The session met what it was meant to: failed writes and a whole advert.
    EXPECT_NE(recording->err.find("Injected failure"), std::string::npos);
    EXPECT_NE(recording->err.find("preview advert watched to the end"), std::string::npos);
    const json played = PlayLogSessions::Summary(*recording);
    ASSERT_TRUE(played.is_object()) << recording->out;

    const ProgramRun replay = PlayLogSessions::Replay(log());
    ASSERT_EQ(replay.exitCode, 0) << replay.out << replay.err;
    const json replayed = PlayLogSessions::Summary(replay);
    ASSERT_TRUE(replayed.is_object()) << replay.out;
    EXPECT_TRUE(replayed["same"].get<bool>());
    EXPECT_FALSE(replayed.contains("divergence")) << replayed.dump();
    // The first three checks rely on what the replay says about itself and on the end stored in
    // the log. The loop below compares with the summary the recording run printed, which does not
    // pass through the log.
    EXPECT_EQ(replayed["end"], replayed["recordedEnd"]);
    for (const char* member : {"wallet", "level", "xp", "coinsCreated", "coinsOnPlayfield", "coinsPaid", "coinsLost",
                               "coinsEarned", "vehiclesOnPlayfield"}) {
        EXPECT_EQ(replayed["end"][member], played[member]) << member;
    }
    EXPECT_GT(played["coinsCreated"].get<int>(), 300);  // the autoplayer's coins went in
}

TEST_F(PlayLogReplay, TwoReplaysOfOneLogEndWithTheSameBodies) {
    const json first = PlayLogSessions::Summary(PlayLogSessions::Replay(log()));
    const json second = PlayLogSessions::Summary(PlayLogSessions::Replay(log()));
    ASSERT_TRUE(first.is_object() && second.is_object());
    EXPECT_EQ(first["end"]["bodies"], second["end"]["bodies"]);
    // Together with the line above, this ties the second replay to the recording as well.
    EXPECT_EQ(first["end"]["bodies"], first["recordedEnd"]["bodies"]);
}

TEST_F(PlayLogReplay, AReplayThatPlaysOtherwiseSaysWhereItLeftTheRecording) {
    ASSERT_EQ(recording->exitCode, 0) << recording->err;
    const std::filesystem::path reseeded = own / "reseeded.lbplay";
    // The recording was made with seed 11. Just the seed is changed, so the log is still well
    // formed and is played, but the game behaves differently from what was recorded.
    PlayLogSessions::Rewrite(log(), reseeded, [](PlayLog& log) { log.run["seed"] = 12; });
    const ProgramRun replay = PlayLogSessions::Replay(reseeded);
    EXPECT_EQ(replay.exitCode, 1);
    const json replayed = PlayLogSessions::Summary(replay);
    ASSERT_TRUE(replayed.is_object()) << replay.out << replay.err;
    EXPECT_FALSE(replayed["same"].get<bool>());
    ASSERT_TRUE(replayed.contains("divergence")) << replayed.dump();
    // The replay got going before it diverged, unlike a refused log, which plays no frame.
    EXPECT_GT(replayed["divergence"]["frame"].get<int>(), 0);
    EXPECT_NE(replay.err.find("the replay did not end as the recording did"), std::string::npos) << replay.err;
}

TEST_F(PlayLogReplay, ALogOfAnotherVersionIsRefusedNamingBoth) {
    ASSERT_EQ(recording->exitCode, 0) << recording->err;
    const std::filesystem::path older = own / "older.lbplay";
    // Changed through the parsed log and written out again, so the refusal comes from the number
    // itself and not from broken bytes.
    PlayLogSessions::Rewrite(log(), older, [](PlayLog& log) { log.gameVersion = "0.0.1"; });
    const ProgramRun replay = PlayLogSessions::Replay(older);
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_TRUE(replay.out.empty()) << replay.out;
    EXPECT_NE(replay.err.find(std::string("recorded by lanternbay 0.0.1; this is lanternbay ") + kGameVersion),
              std::string::npos)
        << replay.err;
}

// Works on the raw bytes of the log, below its structure. A plain function pointer is enough, as
// the lambdas in the table capture nothing.
struct Damage {
    const char* name;
    void (*apply)(std::string& bytes);
    const char* says;
};

class PlayLogDamage : public PlayLogReplay, public ::testing::WithParamInterface<Damage> {};

TEST_P(PlayLogDamage, IsRefusedWithoutPlayingAFrame) {
    ASSERT_EQ(recording->exitCode, 0) << recording->err;
    // Read and written in binary mode, so that the damage is the sole difference from the
    // recording.
    std::ifstream in(log(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    GetParam().apply(bytes);
    const std::filesystem::path damaged = own / "damaged.lbplay";
    std::ofstream(damaged, std::ios::binary) << bytes;
    const ProgramRun replay = PlayLogSessions::Replay(damaged);
    EXPECT_EQ(replay.exitCode, 1);
    // No summary at all: the log was turned down before a replay could produce one.
    EXPECT_TRUE(replay.out.empty()) << replay.out;
    EXPECT_NE(replay.err.find(GetParam().says), std::string::npos) << replay.err;
    // The message must also name the file it is about.
    EXPECT_NE(replay.err.find(damaged.string()), std::string::npos) << replay.err;
}

// The cases fail in different ways. Both cuts change the length, one of them by a single byte. The
// flip turns over one bit in the middle (0x41 would become 0x51) and keeps the length, so a check
// of the size alone would miss it. An empty log has no beginning to recognise, so it is expected
// to be called no play log rather than cut short.
INSTANTIATE_TEST_SUITE_P(
    Logs, PlayLogDamage,
    ::testing::Values(Damage{"CutInHalf", [](std::string& b) { b.resize(b.size() / 2); }, "cut short"},
                      Damage{"LastByteLost", [](std::string& b) { b.pop_back(); }, "cut short"},
                      Damage{"ByteFlipped", [](std::string& b) { b[b.size() / 2] ^= 0x10; }, "damaged"},
                      Damage{"Empty", [](std::string& b) { b.clear(); }, "not a play log"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A run description no recording writes, as a hand edit leaves it: refused naming the member, before a frame plays.
struct RunDamage {
    const char* name;
    // Edits the parsed description of the run, so the log around it stays whole and just the
    // checks of its members can refuse it.
    void (*apply)(json& run);
    const char* says;
};

class PlayLogRunDamage : public PlayLogReplay, public ::testing::WithParamInterface<RunDamage> {};

TEST_P(PlayLogRunDamage, IsRefusedNamingTheMember) {
    ASSERT_EQ(recording->exitCode, 0) << recording->err;
    const std::filesystem::path edited = own / "edited.lbplay";
    // Copied out so that the lambda captures a function pointer and nothing of the fixture.
    const auto apply = GetParam().apply;
    PlayLogSessions::Rewrite(log(), edited, [apply](PlayLog& log) { apply(log.run); });
    const ProgramRun replay = PlayLogSessions::Replay(edited);
    EXPECT_EQ(replay.exitCode, 1);
    EXPECT_TRUE(replay.out.empty()) << replay.out;
    EXPECT_NE(
        replay.err.find(edited.string() + " is refused: the play log describes its run in a way no recording does"),
        std::string::npos)
        << replay.err;
    EXPECT_NE(replay.err.find(GetParam().says), std::string::npos) << replay.err;
}

// Each case breaks one member in its own way: out of range, of the wrong type, missing, or a wrong
// entry in a list. The expected text names the full path of the member and, in most cases, the
// value found. The seed's upper limit, 4294967295, is the largest unsigned 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Runs, PlayLogRunDamage,
    ::testing::Values(RunDamage{"SeedNegative", [](json& run) { run["seed"] = -1; },
                                "run.seed: expected a whole number from 0 to 4294967295, got -1"},
                      RunDamage{"CoinsFarBeyondAnyInteger", [](json& run) { run["options"]["coins"] = 1e300; },
                                "run.options.coins: expected a whole number from -1 to 4000, got 1e+300"},
                      RunDamage{"AdvertTimeAsText", [](json& run) { run["options"]["advertAt"] = "3"; },
                                "run.options.advertAt: expected a number from 0 to"},
                      RunDamage{"SyncPeriodNaN",
                                [](json& run) {
                                    // NaN compares false with both limits, so a check written as
                                    // "below 0.1 or above 3600" would let it through.
                                    run["settings"]["coinSyncSeconds"] = std::numeric_limits<double>::quiet_NaN();
                                },
                                "run.settings.coinSyncSeconds: expected a number from 0.1 to 3600, got NaN"},
                      RunDamage{"SettingsMissing", [](json& run) { run.erase("settings"); },
                                "run.settings: expected the member every recording writes, got nothing"},
                      RunDamage{"AddressMissing", [](json& run) { run["settings"].erase("probe"); },
                                "run.settings.probe: expected the member every recording writes, got nothing"},
                      RunDamage{"PreferenceNotAPair", [](json& run) { run["player"]["preferences"].push_back(5); },
                                "run.player.preferences: expected a list of [name, whole number or text]"},
                      RunDamage{"PreferenceBeyond32Bits",
                                [](json& run) {
                                    // This is 2 to the power of 32. Cut down to 32 bits it would
                                    // become 0 and pass for an ordinary number of coins, so it has
                                    // to be refused before any narrowing.
                                    run["player"]["preferences"].push_back({"Coins", 4294967296ll});
                                },
                                "run.player.preferences: expected a list of [name, whole number or text]"},
                      RunDamage{"DataFileAsText", [](json& run) { run["player"]["dataFile"] = "DozerData"; },
                                "run.player.dataFile: expected the data file's bytes, or null, got \"DozerData\""}),
    [](const ::testing::TestParamInfo<RunDamage>& info) { return std::string(info.param.name); });

}  // namespace
