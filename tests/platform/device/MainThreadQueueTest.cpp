/*
 * Checks the queue that carries actions from other threads to the one that drains it. Posting is
 * static and goes to the queue that currently exists, while draining and waiting are calls on the
 * queue object. The tests cover order, posts made during a drain, waiting with a timeout, and
 * posts made when no queue exists.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/device/MainThreadQueue.h"

namespace {

TEST(MainThreadQueue, RunsPostedActionsInOrderOnTheDrainingThread) {
    MainThreadQueue queue;
    std::vector<int> ran;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            // The number is captured by value because the action runs long after this loop step
            // has ended.
            MainThreadQueue::Post([&ran, &threads, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    // After the join all 100 posts are in the queue, so the empty check below does not depend on
    // timing.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs before the drain";
    queue.Drain();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[i], i);
    for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(MainThreadQueue, ActionsPostedWhileDrainingWaitForTheNextDrain) {
    MainThreadQueue queue;
    int runs = 0;
    MainThreadQueue::Post([&] {
        ++runs;
        // Left for the next drain, so an action that keeps posting itself cannot hold a drain
        // forever.
        MainThreadQueue::Post([&] { ++runs; });
    });
    queue.Drain();
    EXPECT_EQ(runs, 1);
    queue.Drain();
    EXPECT_EQ(runs, 2);
}

TEST(MainThreadQueue, AWaitEndsWhenSomethingIsPostedAndOtherwiseAtItsTimeout) {
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    MainThreadQueue queue;
    Clock::time_point start = Clock::now();
    queue.WaitForPost(50ms);
    EXPECT_GE(Clock::now() - start, 50ms) << "nothing was posted";

    std::thread worker([] {
        std::this_thread::sleep_for(20ms);
        MainThreadQueue::Post([] {});
    });
    start = Clock::now();
    queue.WaitForPost(10s);
    EXPECT_LT(Clock::now() - start, 5s) << "the post ends the wait";
    worker.join();

    start = Clock::now();
    // Waiting does not take anything out of the queue: the worker's action is still there, so this
    // call must return without sleeping.
    queue.WaitForPost(10s);
    EXPECT_LT(Clock::now() - start, 5s) << "a post not yet drained ends the wait at once";
    queue.Drain();
}

TEST(MainThreadQueue, PostsWithoutAQueueAreDropped) {
    int runs = 0;
    {
        MainThreadQueue queue;
        EXPECT_EQ(MainThreadQueue::Current(), &queue);
    }
    EXPECT_EQ(MainThreadQueue::Current(), nullptr);
    // Must be dropped and not kept for the queue created on the next line.
    MainThreadQueue::Post([&] { ++runs; });
    MainThreadQueue later;
    later.Drain();
    EXPECT_EQ(runs, 0);
}

}  // namespace
