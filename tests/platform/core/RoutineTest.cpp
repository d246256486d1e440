/*
 * Tests coroutines and delayed calls that belong to a component, stepping the engine by hand at 60
 * frames a second. Ticker's routines append to marks, so the list shows how far each one got.
 * Waits may follow game time or real time, and work ends early when its object is switched off or
 * removed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"

namespace {

class Ticker final : public ComponentT<Ticker> {
public:
    std::vector<int> marks;
    Routine GameTimeTicks() {
        // Has no end of its own; the routine lasts until its component or object stops it.
        for (int i = 1;; ++i) {
            co_await Wait(1.0f);
            marks.push_back(i);
        }
    }
    Routine RealTimeTicks() {
        for (int i = 1;; ++i) {
            co_await WaitRealtime(1.0f);
            marks.push_back(i);
        }
    }
    Routine FrameByFrame() {
        marks.push_back(0);
        co_await NextFrame();
        marks.push_back(1);
        co_await NextFrame();
        marks.push_back(2);
    }
};

class RoutineTest : public testing::Test {
protected:
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame, so 1/60 s is one frame and 3.05 s is 183.
        for (int frames = static_cast<int>(seconds * 60.0f + 0.5f); frames > 0; --frames) engine.Frame(1.0f / 60.0f);
    }
    Engine engine;
    GameObject* object = engine.scene().CreateObject("ticker");
    Ticker* ticker = object->AddComponent<Ticker>();
};

TEST_F(RoutineTest, RunsToFirstSuspensionAtOnceThenOncePerFrame) {
    ticker->StartCoroutine(ticker->FrameByFrame());
    EXPECT_EQ(ticker->marks, std::vector<int>{0});
    Run(1.0f / 60.0f);
    EXPECT_EQ(ticker->marks, (std::vector<int>{0, 1}));
    Run(1.0f);
    EXPECT_EQ(ticker->marks, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(engine.scheduler().routineCount(), 0u) << "a finished routine is dropped";
}

TEST_F(RoutineTest, GameTimeWaitsFollowTheGameClock) {
    ticker->StartCoroutine(ticker->GameTimeTicks());
    // The extra 0.05 s, three frames, keeps the third tick clear of rounding.
    Run(3.05f);
    EXPECT_EQ(ticker->marks, (std::vector<int>{1, 2, 3}));
}

TEST_F(RoutineTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    Ticker* realTime = engine.scene().CreateObject("real")->AddComponent<Ticker>();
    ticker->StartCoroutine(ticker->GameTimeTicks());
    realTime->StartCoroutine(realTime->RealTimeTicks());
    Time::SetTimeScale(0.0f);
    Run(2.5f);
    EXPECT_TRUE(ticker->marks.empty());
    EXPECT_EQ(realTime->marks, (std::vector<int>{1, 2}));
    EXPECT_EQ(Time::time(), 0.0);
    // Game time starts to count only now, so the first tick comes after one more second, whatever
    // real time has passed.
    Time::SetTimeScale(1.0f);
    Run(1.05f);
    EXPECT_EQ(ticker->marks, std::vector<int>{1});
}

TEST_F(RoutineTest, StopsWhenItsObjectIsDeactivatedOrRemoved) {
    ticker->StartCoroutine(ticker->GameTimeTicks());
    Run(1.05f);
    object->SetActive(false);
    Run(2.0f);
    object->SetActive(true);
    Run(2.0f);
    EXPECT_EQ(ticker->marks, std::vector<int>{1}) << "reactivation does not revive a stopped routine";

    ticker->StartCoroutine(ticker->GameTimeTicks());
    Destroy(object);
    Run(2.0f);
    EXPECT_EQ(engine.scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectDoesNothing) {
    object->SetActive(false);
    EXPECT_EQ(ticker->StartCoroutine(ticker->FrameByFrame()), 0u);
    // FrameByFrame marks 0 before its first wait, so an empty list proves that its body never
    // began.
    EXPECT_TRUE(ticker->marks.empty());
}

TEST_F(RoutineTest, DelayedCallsRunOnGameTimeAndDieWithTheirComponent) {
    int calls = 0;
    ticker->Invoke([&] { ++calls; }, 0.5f);
    // 27 frames, short of the 30 that make 0.5 s; the next call adds 6 and passes them.
    Run(0.45f);
    EXPECT_EQ(calls, 0);
    Run(0.1f);
    EXPECT_EQ(calls, 1);

    ticker->Invoke([&] { ++calls; }, 0.5f);
    Destroy(object);
    Run(1.0f);
    EXPECT_EQ(calls, 1);
}

}  // namespace
