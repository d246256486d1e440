/*
 * Tests the stored event queue on its own, without a sender. Records are appended as pending,
 * taken from the front with NextPending, and finished with MarkSent or MarkDropped. The fixture
 * opens the same database file each time, so destroying a queue and calling Open again shows what
 * survives a restart. Two limits are exercised separately: one for pending records and one for the
 * finished ones kept as history.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/analyticssdk/EventQueue.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

class EventQueueTest : public testing::Test {
protected:
    // Records a test failure and returns null if the file cannot be opened; the error message is
    // read only in that case.
    std::unique_ptr<EventQueue> Open(EventQueue::Limits limits = {}) {
        Result<std::unique_ptr<EventQueue>> queue = EventQueue::Open(folder / "analytics.db", limits);
        EXPECT_TRUE(queue.ok()) << (queue ? "" : queue.error().message);
        return queue ? std::move(queue).value() : nullptr;
    }
    // Returns the names in the order List gives them, so tests can compare order as well as
    // content.
    static std::vector<std::string> Names(EventQueue& queue, QueuedState state) {
        std::vector<std::string> names;
        const std::vector<QueuedEvent> all = queue.List().value();
        for (const QueuedEvent& event : all) {
            if (event.state == state) names.push_back(event.name);
        }
        return names;
    }

    TempFolder folder;
};

TEST_F(EventQueueTest, KeepsReportingOrderAcrossReopening) {
    {
        auto queue = Open();
        // Appended in a scope of its own, so the queue is closed before it is opened again.
        for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(queue->Append(QueuedKind::Event, name).ok());
    }
    auto queue = Open();
    EXPECT_EQ(Names(*queue, QueuedState::Pending), (std::vector<std::string>{"a", "b", "c"}));
    const auto next = queue->NextPending().value();
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->name, "a");
    // NextPending does not remove anything: the front moves from "a" to "b" because "a" is marked
    // as sent.
    ASSERT_TRUE(queue->MarkSent(next->sequence).ok());
    EXPECT_EQ(queue->NextPending().value()->name, "b");
    EXPECT_EQ(Names(*queue, QueuedState::Sent), std::vector<std::string>{"a"});
}

TEST_F(EventQueueTest, EveryRecordHasItsOwnClientId) {
    auto queue = Open();
    // All records share one kind and one name, so distinct ids cannot come from the content.
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(queue->Append(QueuedKind::Event, "e").ok());
    std::set<std::string> ids;
    const std::vector<QueuedEvent> all = queue->List().value();
    for (const QueuedEvent& event : all) ids.insert(event.clientId);
    EXPECT_EQ(ids.size(), 100u);
}

TEST_F(EventQueueTest, AFullQueueDropsTheOldestAndSaysSo) {
    LogCapture log;
    // With room for three, "fourth" pushes out "first" and "fifth" pushes out "second". The
    // history limit of 10 is high enough to keep both dropped records visible.
    auto queue = Open({.pendingCap = 3, .historyCap = 10});
    for (const char* name : {"first", "second", "third", "fourth", "fifth"}) {
        ASSERT_TRUE(queue->Append(QueuedKind::Event, name).ok());
    }
    EXPECT_EQ(Names(*queue, QueuedState::Pending), (std::vector<std::string>{"third", "fourth", "fifth"}));
    EXPECT_EQ(Names(*queue, QueuedState::Dropped), (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(log.Contains(Log::Level::Warn, "dropped the oldest event \"first\""));
}

TEST_F(EventQueueTest, ALargeFullQueueKeepsTheNewestWithinASixteenthOfTheCap) {
    auto queue = Open({.pendingCap = 64, .historyCap = 1000});
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(queue->Append(QueuedKind::Event, std::to_string(i)).ok());
    const std::vector<std::string> pending = Names(*queue, QueuedState::Pending);
    // A sixteenth of 64 is 4, so the queue may shrink to 60 when it makes room, but not further.
    EXPECT_GE(pending.size(), 60u);
    EXPECT_LE(pending.size(), 64u);
    EXPECT_EQ(pending.back(), "199");
    // Checks for a gap-free tail: with 62 pending, for example, the front must be 138 and the back
    // 199, leaving 138 dropped.
    EXPECT_EQ(std::stoi(pending.front()), 200 - static_cast<int>(pending.size())) << "only the oldest are dropped";
    EXPECT_EQ(Names(*queue, QueuedState::Dropped).size(), 200 - pending.size());
}

TEST_F(EventQueueTest, TheCapCountsWhatIsStillPendingNotWhatWasSent) {
    auto queue = Open({.pendingCap = 2, .historyCap = 10});
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(queue->Append(QueuedKind::Event, std::to_string(i)).ok());
        // Each record is sent before the next is appended, so one at most is pending although six
        // pass through a queue with a cap of two.
        ASSERT_TRUE(queue->MarkSent(queue->NextPending().value()->sequence).ok());
    }
    EXPECT_TRUE(Names(*queue, QueuedState::Dropped).empty());
    EXPECT_EQ(Names(*queue, QueuedState::Sent).size(), 6u);
}

TEST_F(EventQueueTest, HistoryKeepsOnlyTheNewestFinishedRecords) {
    auto queue = Open({.pendingCap = 100, .historyCap = 2});
    for (const char* name : {"a", "b", "c", "d"}) ASSERT_TRUE(queue->Append(QueuedKind::Event, name).ok());
    // Finishes "a", "b" and "c" in turn. Sent and dropped records share the history limit of two,
    // so "a", the oldest, is removed; "d" is pending and does not count.
    ASSERT_TRUE(queue->MarkSent(queue->NextPending().value()->sequence).ok());
    ASSERT_TRUE(queue->MarkDropped(queue->NextPending().value()->sequence, "bad").ok());
    ASSERT_TRUE(queue->MarkSent(queue->NextPending().value()->sequence).ok());
    EXPECT_EQ(Names(*queue, QueuedState::Sent), std::vector<std::string>{"c"});
    EXPECT_EQ(Names(*queue, QueuedState::Dropped), std::vector<std::string>{"b"});
    EXPECT_EQ(Names(*queue, QueuedState::Pending), std::vector<std::string>{"d"});
}

TEST_F(EventQueueTest, DeviceIdAndFirstLaunchBelongToTheDataFolder) {
    std::string id;
    {
        auto queue = Open();
        id = queue->DeviceId().value();
        EXPECT_TRUE(queue->TakeFirstLaunch().value());
        // The first call uses up the answer, and the stored result still holds after reopening.
        EXPECT_FALSE(queue->TakeFirstLaunch().value());
    }
    auto queue = Open();
    EXPECT_EQ(queue->DeviceId().value(), id);
    EXPECT_FALSE(queue->TakeFirstLaunch().value());
    EXPECT_EQ(id.size(), 36u);
}

TEST_F(EventQueueTest, NamesAreStoredAsDataNotSql) {
    auto queue = Open();
    // The quote would end a string literal if the name were pasted into the statement, so getting
    // it back unchanged shows that it is handled as a value.
    const std::string hostile = "x'); DROP TABLE events; --";
    ASSERT_TRUE(queue->Append(QueuedKind::Event, hostile).ok());
    EXPECT_EQ(Names(*queue, QueuedState::Pending), std::vector<std::string>{hostile});
}

}  // namespace
