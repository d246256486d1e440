/*
 * Runs the real game headless and checks the CSV progress series it writes against the JSON
 * summary it prints. One test reads the whole series back as numbers, the other points the series
 * at a path that cannot be created and expects the run to end early.
 */
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/PlayLogSessions.h"
#include "support/TempFolder.h"

namespace {

// Hands the first line back through `header` and parses the rest as numbers. A missing file gives
// no rows, which the caller's size check catches; a cell that is not a number makes stod throw and
// fails the test.
std::vector<std::vector<double>> Rows(const std::filesystem::path& csv, std::string& header) {
    std::ifstream in(csv);
    std::getline(in, header);
    std::vector<std::vector<double>> rows;
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::stringstream cells(line);
        for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stod(cell));
        rows.push_back(row);
    }
    return rows;
}

// The balancing report's raw data: a headless game's progress every 10 game seconds, ending where its summary does.
TEST(PlaySeries, AHeadlessGameWritesItsProgressEveryTenSecondsAndAtItsEnd) {
    const TempFolder folder;
    const ProgramRun run =
        ProgramRun::Of({LB_LANTERNBAY, "--headless", "--seconds", "35", "--seed", "3", "--autoplay", "4", "--data-dir",
                        (folder / "data").string(), "--series", (folder / "series.csv").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = PlayLogSessions::Summary(run);
    std::string header;
    const std::vector<std::vector<double>> rows = Rows(folder / "series.csv", header);
    EXPECT_EQ(header, "seconds,level,xp,wallet,coinsEarned");
    ASSERT_EQ(rows.size(), 5u);  // 0, 10, 20, 30 and the end at 35
    // Game time moves in whole frames, so a row may land slightly off its mark: for i = 2 anything
    // from 19.95 to 20.05 passes.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(rows[i][0], 10.0 * static_cast<double>(i), 0.05);
    EXPECT_NEAR(rows.back()[0], 35.0, 0.05);
    // Compared exactly, column by column in the header's order: the last row must describe the
    // same final state as the summary, without rounding on the way through text.
    EXPECT_EQ(rows.back()[1], summary["level"].get<double>());
    EXPECT_EQ(rows.back()[2], summary["xp"].get<double>());
    EXPECT_EQ(rows.back()[3], summary["wallet"].get<double>());
    EXPECT_EQ(rows.back()[4], summary["coinsEarned"].get<double>());
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_GE(rows[i][4], rows[i - 1][4]) << "coins earned never fall";
    EXPECT_GT(rows.back()[4], 0.0);
}

// The parent folder does not exist, so the file cannot be created. Empty standard output shows
// that the run stopped before printing a summary.
TEST(PlaySeries, AnUnwritableSeriesStopsTheGameBeforeItPlays) {
    const TempFolder folder;
    const ProgramRun run =
        ProgramRun::Of({LB_LANTERNBAY, "--headless", "--seconds", "5", "--data-dir", (folder / "data").string(),
                        "--series", (folder / "no-such-folder" / "series.csv").string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot write the series"), std::string::npos) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
}

}  // namespace
