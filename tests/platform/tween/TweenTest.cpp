/*
 * Drives single tweens and delayed calls through the fixture's engine and checks values at moments
 * where the right answer is easy to compute. Most cases tween one float member linearly, then run
 * part of the duration, look, and run the rest. Ends are compared exactly, midpoints with a
 * tolerance. Later cases cover the two clocks, transform targets, removal and killing, including
 * from inside callbacks. Cases that change the time scale set it back to 1 before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace {

class TweenTest : public TweenFixture {
protected:
    /// A linear tween of `value` to `end` over `seconds`.
    Tween& TweenValue(float end, float seconds) {
        // The tween reads and writes `value` through the fixture and has no target object, so it
        // ends by finishing or through its handle.
        return Tweens::To([this] { return value; }, [this](float v) { value = v; }, end, seconds, nullptr)
            .SetEase(Ease::Linear);
    }

    float value = 0.0f;
    int completions = 0;
};

TEST_F(TweenTest, MovesFromTheCurrentValueAndLandsExactlyOnTheEnd) {
    value = 2.0f;
    TweenValue(12.0f, 1.0f).OnComplete([this] { ++completions; });
    Run(0.5f);
    // Halfway from 2 to 12 is 7; a tween that started from 0 would be at 6.
    EXPECT_NEAR(value, 7.0f, 0.01f);
    Run(0.5f);
    EXPECT_EQ(value, 12.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(tweens->activeCount(), 0u);
    Run(1.0f);
    EXPECT_EQ(completions, 1) << "completes once";
}

// No SetEase here, unlike the helper. Out-quad at half time gives 1 - 0.5 * 0.5 = 0.75, where
// linear would give 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f, nullptr);
    Run(0.5f);
    EXPECT_NEAR(value, 0.75f, 0.01f);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsReadWhenTheDelayEnds) {
    TweenValue(10.0f, 1.0f).SetDelay(0.5f);
    Run(0.25f);
    EXPECT_EQ(value, 0.0f);
    value = 4.0f;  // someone else moves it during the delay
    // The other half of the delay, then half of the tween. From 4 to 10 that is 7; a start read at
    // creation would give 5.
    Run(0.25f + 0.5f);
    EXPECT_NEAR(value, 7.0f, 0.05f);
    Run(0.5f);
    EXPECT_EQ(value, 10.0f);
}

TEST_F(TweenTest, ALongFrameFinishesTheTweenInOneStep) {
    TweenValue(5.0f, 1.0f).OnComplete([this] { ++completions; });
    // One frame three times as long as the tween: the value must stop at 5 and not run on to 15.
    engine.Frame(3.0f);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetAndFromPlaysBackToTheCurrentValue) {
    value = 3.0f;
    // The 2 is added to the value found at the start, 3, so the tween ends on 5.
    TweenValue(2.0f, 1.0f).SetRelative();
    Run(1.0f);
    EXPECT_EQ(value, 5.0f);

    // With From the given 0 becomes the start and the current 5 the end. The earlier tween has to
    // be over by now, or both would write `value`.
    TweenValue(0.0f, 1.0f).From();
    EXPECT_EQ(value, 0.0f) << "From applies its start at once";
    Run(0.5f);
    EXPECT_NEAR(value, 2.5f, 0.01f);
    Run(0.5f);
    EXPECT_EQ(value, 5.0f);
}

// One row of the loop table. The expected value follows from the whole loops played, which set the
// direction, and the fraction of the current one.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float at;        // seconds of play
    float expected;  // value of a 0 -> 1 linear tween of 1 s per loop
};

class TweenLoops : public TweenTest, public testing::WithParamInterface<LoopCase> {};

TEST_P(TweenLoops, PlaysEachLoopInItsDirection) {
    const LoopCase& loop = GetParam();
    TweenValue(1.0f, 1.0f).SetLoops(loop.loops, loop.type);
    Run(loop.at);
    EXPECT_NEAR(value, loop.expected, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TweenLoops,
                         testing::Values(LoopCase{"RestartJumpsBack", 3, LoopType::Restart, 1.25f, 0.25f},
                                         LoopCase{"RestartEndsOnTheEnd", 3, LoopType::Restart, 5.0f, 1.0f},
                                         LoopCase{"YoyoComesBack", 2, LoopType::Yoyo, 1.25f, 0.75f},
                                         LoopCase{"EvenYoyoEndsOnTheStart", 2, LoopType::Yoyo, 5.0f, 0.0f},
                                         LoopCase{"OddYoyoEndsOnTheEnd", 3, LoopType::Yoyo, 5.0f, 1.0f},
                                         LoopCase{"EndlessYoyoGoesOn", -1, LoopType::Yoyo, 100.5f, 0.5f},
                                         LoopCase{"EndlessYoyoBackLeg", -1, LoopType::Yoyo, 101.25f, 0.75f},
                                         LoopCase{"ZeroLoopsMeansOnce", 0, LoopType::Restart, 1.5f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, LoopsCompleteOnceAfterTheLastLoop) {
    TweenValue(1.0f, 0.5f).SetLoops(3).OnComplete([this] { ++completions; });
    // Three loops of 0.5 s end at 1.5 s; the two checks at 1.4 s and 1.6 s enclose that moment, so
    // a completion per loop would show up early.
    Run(1.4f);
    EXPECT_EQ(completions, 0);
    Run(0.2f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, RealtimeTweensIgnoreTheTimeScale) {
    float gameValue = 0.0f;
    Tweens::To([&] { return gameValue; }, [&](float v) { gameValue = v; }, 1.0f, 1.0f, nullptr);
    TweenValue(1.0f, 1.0f).SetUpdate(true);
    // The scale is 0 for a whole real second: long enough for the real-time tween to finish, while
    // the game-time one must not move at all.
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    EXPECT_EQ(value, 1.0f);
    EXPECT_EQ(gameValue, 0.0f);
    Time::SetTimeScale(0.5f);
    Run(1.0f);
    EXPECT_NEAR(gameValue, 0.75f, 0.01f) << "half a second of game time on OutQuad";
    Time::SetTimeScale(1.0f);
}

TEST_F(TweenTest, DelayedCallsRunOnceOnTheirClock) {
    int gameCalls = 0;
    int realCalls = 0;
    Tweens::DelayedCall(2.0f, [&] { ++gameCalls; });
    Tweens::DelayedCall(
        2.0f, [&] { ++realCalls; }, true);
    Time::SetTimeScale(0.0f);
    Run(1.9f);
    EXPECT_EQ(realCalls, 0);
    Run(0.2f);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(gameCalls, 0) << "game time is frozen";
    Time::SetTimeScale(1.0f);
    // The game-time call made no progress while time was frozen, so it still needs its full 2 s.
    Run(2.0f);
    EXPECT_EQ(gameCalls, 1);
    Run(5.0f);
    // The extra 5 s would reveal a call that repeats: the sum must remain one of each.
    EXPECT_EQ(realCalls + gameCalls, 2);
}

TEST_F(TweenTest, TransformTweensWorkOnTheLocalValues) {
    Transform& transform = object->transform();
    transform.SetLocalScale(glm::vec3(0.0f));
    Tweens::Scale(transform, 1.0f, 0.35f).SetEase(Ease::OutBack);
    Tweens::LocalPosition(transform, glm::vec3(1.0f, 2.0f, 3.0f), 0.5f);
    // 0.2 s of 0.35 s is about 57% of the way, where out-back is already beyond its end value. The
    // later 0.3 s finishes both tweens, the longer of which takes 0.5 s.
    Run(0.2f);
    EXPECT_GT(transform.localScale().x, 1.0f) << "out-back overshoots on the way";
    Run(0.3f);
    EXPECT_EQ(transform.localScale(), glm::vec3(1.0f));
    EXPECT_EQ(transform.localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(TweenTest, RotationTurnsTheShortWay) {
    Transform& transform = object->transform();
    transform.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 350.0f));
    Tweens::LocalEulerAngles(transform, glm::vec3(0.0f, 0.0f, 10.0f), 1.0f).SetEase(Ease::Linear);
    Run(0.5f);
    // Halfway along the 20 degrees from 350 to 10 the angle may read as just under 360 or just
    // over 0. The remainder maps both close to 0, for instance 359.9 to -0.1.
    EXPECT_NEAR(std::remainder(transform.localEulerAngles().z, 360.0f), 0.0f, 0.5f) << "through 0, not 180";
    Run(0.5f);
    EXPECT_NEAR(transform.localEulerAngles().z, 10.0f, 1e-3f);
}

TEST_F(TweenTest, TweensOfARemovedObjectAreDroppedQuietly) {
    Transform& transform = object->transform();
    int setterCalls = 0;
    Tweens::Scale(transform, 2.0f, 1.0f).OnComplete([this] { ++completions; });
    Tweens::To([] { return 0.0f; }, [&](float) { ++setterCalls; }, 1.0f, 1.0f, object);
    Run(0.5f);
    Destroy(object);
    Run(frame);  // removal takes effect at the end of this frame
    // Counted after the removal frame, because the setter may still run during that frame.
    const int callsBefore = setterCalls;
    Run(1.0f);
    EXPECT_EQ(tweens->activeCount(), 0u);
    EXPECT_EQ(setterCalls, callsBefore) << "the setter of a removed target is never called again";
    EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatTargetsTweens) {
    GameObject* other = engine.scene().CreateObject("other");
    Tweens::Scale(object->transform(), 2.0f, 1.0f).OnComplete([this] { ++completions; });
    Tweens::Scale(other->transform(), 2.0f, 1.0f);
    Run(0.5f);
    // Killed through the transform with completion, so the end value and the callback are applied
    // at once, with no frame in between.
    EXPECT_EQ(Tweens::KillTweensOf(object->transform(), true), 1);
    EXPECT_EQ(object->transform().localScale(), glm::vec3(2.0f)) << "complete jumps to the end";
    EXPECT_EQ(completions, 1);
    // Killed through the game object and without completion, so the scale stays wherever it was,
    // short of 2.
    EXPECT_EQ(Tweens::KillTweensOf(*other), 1);
    const glm::vec3 frozen = other->transform().localScale();
    Run(1.0f);
    EXPECT_EQ(other->transform().localScale(), frozen);
    EXPECT_LT(frozen.x, 2.0f);
}

TEST_F(TweenTest, KillingAnEndlessLoopWithCompleteEndsTheCurrentLoop) {
    // An endless tween has no final value, so completing it has to settle on the end of the loop
    // in progress. At 1.25 s that is the second, backward loop, which runs from 1 to 0.
    TweenHandle handle = TweenValue(1.0f, 1.0f).SetLoops(-1, LoopType::Yoyo).OnComplete([this] { ++completions; });
    Run(1.25f);
    EXPECT_NEAR(value, 0.75f, 0.02f);
    handle.Kill(true);
    EXPECT_EQ(value, 0.0f) << "the back leg it was on ends at the start";
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(handle.isActive());
}

TEST_F(TweenTest, HandleReadsNullOnceTheTweenIsOverAndCanKillIt) {
    TweenHandle finishes = TweenValue(1.0f, 0.5f);
    TweenHandle killed = Tweens::DelayedCall(1.0f, [this] { ++completions; });
    Run(0.25f);
    EXPECT_TRUE(finishes.isActive());
    // Killed well before its 1 s is up and without completion, so the delayed callback must never
    // run; the handle reports it at once, before another frame.
    killed.Kill();
    EXPECT_FALSE(killed.isActive());
    Run(1.0f);
    EXPECT_FALSE(finishes.isActive());
    EXPECT_EQ(completions, 0);
    killed.Kill();  // harmless once gone
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileTweensAdvance) {
    // The toast pattern: a pop-in completes and starts the next step; a delayed call kills a running tween.
    TweenHandle endless = TweenValue(1.0f, 0.2f).SetLoops(-1, LoopType::Yoyo);
    float second = 0.0f;
    // The lambda holds the local handle and float by reference, so both must live until the new
    // tweens have finished; the runs below see to that.
    Tweens::DelayedCall(0.5f, [&] {
        endless.Kill();
        for (int i = 0; i < 50; ++i) {  // enough to grow the system's list while it is being walked
            Tweens::To([&] { return second; }, [&](float v) { second = v; }, 1.0f, 0.5f, nullptr).OnComplete([this] {
                ++completions;
            });
        }
    });
    Run(0.6f);
    EXPECT_FALSE(endless.isActive());
    // Taken after the kill at 0.5 s. Had the yoyo survived, another second would very likely leave
    // `value` elsewhere.
    const float stopped = value;
    Run(1.0f);
    EXPECT_EQ(value, stopped);
    EXPECT_EQ(second, 1.0f);
    // The fifty tweens all write the same float, so its final value alone would not show a lost
    // one; the count does.
    EXPECT_EQ(completions, 50);
}

}  // namespace
