#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analyticssdk/DurableAnalytics.h"
#include "platform/analyticssdk/SingularAdData.h"
#include "support/TempFolder.h"

namespace {

struct ToolRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// Folder names come from mkdtemp, so quoting them for the shell is enough.
ToolRun RunTool(const std::string& arguments) {
    ToolRun run;
    const std::string command = std::string(LB_EVENTS_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::string text;
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        run.lines.push_back(text.substr(start, end - start));
    }
    return run;
}

TEST(LanternbayEvents, ListsTheQueueAsJsonLinesOldestFirst) {
    TempFolder folder;
    {
        DurableAnalytics analytics(folder / DurableAnalytics::kQueueFileName, AnalyticsSettings{});
        analytics.Event("level_5_completed_lanternbay");
        analytics.AdRevenue(SingularAdData("AppLovin", "USD", 0.01));
    }
    const ToolRun run = RunTool("--data-dir '" + folder.path().string() + "'");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 3u);
    std::vector<nlohmann::json> records;
    for (const std::string& line : run.lines) records.push_back(nlohmann::json::parse(line));
    EXPECT_EQ(records[0]["kind"], "session");
    EXPECT_EQ(records[0]["name"], "install");
    EXPECT_EQ(records[1]["kind"], "event");
    EXPECT_EQ(records[1]["name"], "level_5_completed_lanternbay");
    EXPECT_EQ(records[1]["state"], "pending");
    EXPECT_EQ(records[2]["kind"], "ad_revenue");
    EXPECT_EQ(records[2]["revenue"], "0.01");
    EXPECT_EQ(records[2]["attributes"]["ad_platform"], "AppLovin");
    for (const nlohmann::json& record : records) {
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
    EXPECT_FALSE(std::filesystem::exists(folder / DurableAnalytics::kQueueFileName)) << "looking creates nothing";
}

TEST(LanternbayEvents, AnUnknownOptionIsAUsageError) { EXPECT_EQ(RunTool("--no-such-option").exitCode, 2); }

}  // namespace
