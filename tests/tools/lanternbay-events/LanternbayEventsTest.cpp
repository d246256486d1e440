/*
 * Runs the events tool through the shell on folders prepared for each test and checks its exit
 * code, its lines and its errors. Queues are written by DurableAnalytics, the class the tool's
 * input comes from, or spoiled by raw bytes and direct SQL. The writer has to be destroyed before
 * the tool starts, and the folder's files are listed before and after the run to show that reading
 * leaves them alone.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analyticssdk/DurableAnalytics.h"
#include "platform/analyticssdk/SingularAdData.h"
#include "support/TempFolder.h"

namespace {

struct ToolRun {
    // Stays -1 when the shell could not be started or was ended by a signal.
    int exitCode = -1;
    std::vector<std::string> lines;
    std::string errors;
};

// Folder names come from mkdtemp, so quoting them for the shell is enough.
ToolRun RunTool(const std::string& arguments) {
    ToolRun run;
    // Kept apart from the folder under test, so the error file does not appear when that folder's
    // contents are compared.
    const TempFolder scratch;
    const std::filesystem::path errors = scratch / "errors.txt";
    // popen hands back only standard output, so the errors go to a file that is read afterwards.
    const std::string command = std::string(LB_EVENTS_TOOL) + " " + arguments + " 2>'" + errors.string() + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    // Waits for the command to end, so the error file is complete when it is opened below. The
    // shell passes on the tool's own exit code.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // Keeps only lines ended by a newline; an unfinished last one is dropped.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        run.lines.push_back(text.substr(start, end - start));
    }
    std::ifstream in(errors);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

/// The names and sizes of the folder's files, to show that looking changed nothing.
std::map<std::string, std::uintmax_t> FilesIn(const std::filesystem::path& folder) {
    // Sorted by name, so two listings compare equal whatever order the directory gives its entries
    // in.
    std::map<std::string, std::uintmax_t> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Subfolders count as size 0 and are not entered. A new side file, such as a database
        // journal, would show up as an extra name.
        files[entry.path().filename().string()] = entry.is_regular_file() ? entry.file_size() : 0;
    }
    return files;
}

// Leaves two records behind: the session record that DurableAnalytics adds by itself and this
// event. The writer is destroyed on return, before the tool looks at the queue.
void WriteQueue(const std::filesystem::path& folder) {
    DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, AnalyticsSettings{});
    analytics.Event("level_5_completed_lanternbay");
}

// Opening creates the database when the file does not exist, so this serves both to change a queue
// and to make a foreign one.
void Run(const std::filesystem::path& database, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

struct QueueCase {
    const char* name;
    // A plain function pointer: WriteQueue fits as it is, and so do lambdas that capture nothing.
    void (*prepare)(const std::filesystem::path& folder);
    int exitCode;
    const char* output;  ///< part of the standard output (exit 0) or of the errors (exit 1)
};

class ToolOnAQueue : public testing::TestWithParam<QueueCase> {};

// The tool only looks: a damaged or foreign queue is reported with exit code 1 and left exactly as it was, and
// bytes that are not text are shown escaped instead of stopping it.
TEST_P(ToolOnAQueue, ReportsWithoutChangingTheFolder) {
    TempFolder folder;
    GetParam().prepare(folder.path());
    // Taken after the preparation, so only changes made by the tool's run can make a difference.
    const std::map<std::string, std::uintmax_t> before = FilesIn(folder.path());
    const ToolRun run = RunTool("--data-dir '" + folder.path().string() + "'");
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.errors;
    std::string output;
    for (const std::string& line : run.lines) output += line + "\n";
    // The exit code chooses the stream: the expected text is looked for in standard output on 0,
    // otherwise in the errors.
    EXPECT_NE((GetParam().exitCode == 0 ? output : run.errors).find(GetParam().output), std::string::npos)
        << output << run.errors;
    if (GetParam().exitCode != 0) {
        const std::string queue = (folder / DurableAnalytics::kQueueFileName).string();
        EXPECT_TRUE(run.errors.starts_with("lanternbay-events: " + queue + ": ")) << run.errors;
        // The first path starts at character 19, right after "lanternbay-events: ". With a path of
        // 40 characters the search starts at 40, past that beginning but before 59, the earliest
        // place a second copy could start. This needs a path longer than 19 characters, which the
        // temporary folder's name alone ensures.
        EXPECT_EQ(run.errors.find(queue, queue.size()), std::string::npos) << "the path once: " << run.errors;
    }
    EXPECT_EQ(FilesIn(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ToolOnAQueue,
    testing::Values(QueueCase{"AQueue", WriteQueue, 0, "\"name\":\"level_5_completed_lanternbay\""},
                    QueueCase{"NotADatabase",
                              [](const std::filesystem::path& folder) {
                                  // No SQLite header, so SQLite refuses the file when it is first
                                  // read.
                                  std::ofstream(folder / DurableAnalytics::kQueueFileName) << std::string(8192, 'x');
                              },
                              1, "file is not a database"},
                    QueueCase{"AnotherDatabase",
                              [](const std::filesystem::path& folder) {
                                  // A valid database, but without the table the tool reads.
                                  Run(folder / DurableAnalytics::kQueueFileName, "CREATE TABLE other (x)");
                              },
                              1, "no such table: events"},
                    QueueCase{"ARowThatIsNoText",
                              [](const std::filesystem::path& folder) {
                                  WriteQueue(folder);
                                  // The last two bytes, 80 and FF, are not valid UTF-8. The tool
                                  // shows them as \x80 and \xFF, and JSON doubles each backslash,
                                  // which the C++ literal below doubles again.
                                  Run(folder / DurableAnalytics::kQueueFileName,
                                      "UPDATE events SET name = CAST(X'6C6576656C80FF' AS TEXT) WHERE kind = 1");
                              },
                              0, "\"name\":\"level\\\\x80\\\\xFF\""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanternbayEvents, ListsTheQueueAsJsonLinesOldestFirst) {
    TempFolder folder;
    {
        // The inner scope destroys the writer before the tool opens the queue.
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, AnalyticsSettings{});
        analytics.Event("level_5_completed_lanternbay");
        analytics.AdRevenue(SingularAdData("AppLovin", "USD", 0.01));
    }
    const ToolRun run = RunTool("--data-dir '" + folder.path().string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    // Two calls give three records, because the session record comes first without being asked
    // for.
    ASSERT_EQ(run.lines.size(), 3u);
    std::vector<nlohmann::json> records;
    for (const std::string& line : run.lines) records.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(records[0]["kind"], "session");
    EXPECT_EQ(records[0]["name"], "install");
    EXPECT_EQ(records[1]["kind"], "event");
    EXPECT_EQ(records[1]["name"], "level_5_completed_lanternbay");
    EXPECT_EQ(records[1]["state"], "pending");
    EXPECT_EQ(records[2]["kind"], "ad_revenue");
    // The amount is a JSON string, not a number, so it is compared as text.
    EXPECT_EQ(records[2]["revenue"], "0.01");
    EXPECT_EQ(records[2]["attributes"]["ad_platform"], "AppLovin");
    for (const nlohmann::json& record : records) {
        // Ten characters of date, a "T", eight of time and a "Z" make 20.
        EXPECT_EQ(record["time"].get<std::string>().size(), 20u) << "ISO time like 2026-01-01T12:00:00Z";
        EXPECT_FALSE(record["id"].get<std::string>().empty());
    }
    EXPECT_LT(records[0]["sequence"], records[1]["sequence"]);
}

TEST(LanternbayEvents, AFolderWithoutAQueueListsNothing) {
    TempFolder folder;
    const ToolRun run = RunTool("--data-dir '" + folder.path().string() + "'");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.lines.empty());
    // Opening an SQLite file in the default way would create it, so this fails if the tool opens a
    // missing queue like that.
    EXPECT_FALSE(std::filesystem::exists(folder / DurableAnalytics::kQueueFileName)) << "looking creates nothing";
}

// Usage errors exit with 2, apart from the 1 that reports an unreadable queue.
TEST(LanternbayEvents, AnUnknownOptionIsAUsageError) { EXPECT_EQ(RunTool("--no-such-option").exitCode, 2); }

}  // namespace
