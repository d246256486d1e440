/*
 * Checks that tickets are 64 characters long, differ from one another, and lead back to their
 * player until the registry's lifetime runs out.
 */
#include <chrono>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "emulator/SessionRegistry.h"

namespace {

using namespace std::chrono_literals;

TEST(SessionRegistryTest, TicketsAreLongUniqueAndBelongToTheirPlayer) {
    SessionRegistry sessions(1h);
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string player = fmt::format("P{}", i);
        const std::string ticket = sessions.Issue(player);
        EXPECT_EQ(ticket.size(), 64u);
        // `insert` reports false for a ticket already in the set, so a repeat fails here.
        EXPECT_TRUE(seen.insert(ticket).second);
        EXPECT_EQ(sessions.PlayerOf(ticket), player);
    }
    EXPECT_FALSE(sessions.PlayerOf("").has_value());
}

TEST(SessionRegistryTest, AnExpiredTicketIsUnknown) {
    SessionRegistry sessions(1ms);
    const std::string ticket = sessions.Issue("P1");
    // Sleeps at least 5 ms, past the 1 ms lifetime; a slow machine only makes the ticket older.
    std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(sessions.PlayerOf(ticket).has_value());
}

}  // namespace
