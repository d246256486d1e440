/*
 * Builds sequences out of small tweens, steps the engine to chosen moments and compares the
 * animated values and the order of callbacks with a timeline worked out by hand. Most cases
 * animate plain floats through a linear helper, so the expected value is simply the share of time
 * played. The others use the fixture's object, where a target matters: it can be removed or have
 * its tweens killed while the sequence plays on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace {

class SequenceTest : public TweenFixture {
protected:
    // The null last argument ties the step to no object, so destroying one does not affect it. The
    // lambdas keep a reference to `target`, which therefore has to outlive the tween; the members
    // a and b do.
    Tween& Step(float& target, float end, float seconds) {
        return Tweens::To([&target] { return target; }, [&target](float v) { target = v; }, end, seconds, nullptr)
            .SetEase(Ease::Linear);
    }

    float a = 0.0f;
    float b = 0.0f;
    std::vector<std::string> calls;
};

TEST_F(SequenceTest, AppendedStepsPlayOneAfterAnotherAndJoinedOnesTogether) {
    Sequence& sequence = Tweens::NewSequence();
    sequence.Append(Step(a, 1.0f, 1.0f))
        .AppendInterval(0.5f)
        .Append(Step(a, 3.0f, 1.0f))
        .Join(Step(b, 1.0f, 0.5f))
        .AppendCallback([this] { calls.push_back("end"); });
    // 1 s, then the 0.5 s interval, then the longer of the two joined steps: 1 + 0.5 + 1 = 2.5.
    // The join begins with the step appended before it, at 1.5 s.
    EXPECT_FLOAT_EQ(sequence.duration(), 2.5f);
    EXPECT_EQ(tweens->activeCount(), 1u) << "the steps belong to the sequence now";
    Run(0.5f);
    EXPECT_NEAR(a, 0.5f, 0.02f);
    EXPECT_EQ(b, 0.0f);
    Run(1.0f);
    EXPECT_EQ(a, 1.0f) << "the interval holds";
    Run(0.25f);
    EXPECT_NEAR(a, 1.5f, 0.03f) << "the second step starts from where the first ended";
    EXPECT_NEAR(b, 0.5f, 0.03f);
    Run(0.75f);
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(calls, std::vector<std::string>{"end"});
    EXPECT_EQ(tweens->activeCount(), 0u);
}

TEST_F(SequenceTest, EndlessHeartbeatRestartsFromItsStartEveryCycle) {
    // A pause, a quick scale up and back, repeated without end, started after a real-time delay.
    Transform& transform = object->transform();
    Tweens::DelayedCall(
        0.5f,
        [&transform] {
            Sequence& beat = Tweens::NewSequence();
            // Append returns the sequence, so SetLoops here repeats the whole 1.5 s beat and not
            // the last scale tween.
            beat.AppendInterval(1.0f)
                .Append(Tweens::Scale(transform, 1.2f, 0.25f).SetEase(Ease::InOutQuad))
                .Append(Tweens::Scale(transform, 1.0f, 0.25f).SetEase(Ease::InOutQuad))
                .SetLoops(-1);
        },
        true);
    Run(0.5f);  // the sequence is made in the last of these frames and plays from the next
    // One frame short of the pause's end, to catch a scale-up that starts early.
    Run(1.0f - frame);
    EXPECT_EQ(transform.localScale(), glm::vec3(1.0f)) << "still in the pause";
    Run(frame);
    Run(0.25f);
    EXPECT_NEAR(transform.localScale().x, 1.2f, 1e-3f);
    Run(0.25f);
    EXPECT_NEAR(transform.localScale().x, 1.0f, 1e-3f);
    // The second cycle's 1 s pause plus 0.15 s of its 0.25 s rise: progress 0.6 eases to 1 - 2 *
    // 0.4 * 0.4 = 0.68, and 1 + 0.2 * 0.68 = 1.136.
    Run(1.0f + 0.15f);
    EXPECT_NEAR(transform.localScale().x, 1.136f, 2e-3f) << "the second beat, 60% of the way up on in-out-quad";
    Run(0.1f);
    EXPECT_NEAR(transform.localScale().x, 1.2f, 1e-3f);
}

TEST_F(SequenceTest, CallbacksFireOncePerPassInEitherDirection) {
    Sequence& sequence = Tweens::NewSequence();
    sequence.Append(Step(a, 1.0f, 1.0f))
        .InsertCallback(0.5f, [this] { calls.push_back("middle"); })
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([this] { calls.push_back("done"); });
    // The callback sits at 0.5 s going forward and is met again at 1.5 s on the way back. The
    // checks at 1.2 s and 1.7 s lie on either side of that second crossing.
    Run(1.2f);
    EXPECT_EQ(calls, std::vector<std::string>{"middle"});
    Run(0.5f);
    EXPECT_NEAR(a, 0.3f, 0.03f) << "the yoyo loop plays the steps backwards";
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "middle"}));
    Run(0.5f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"middle", "middle", "done"}));
}

TEST_F(SequenceTest, ATargetGoneMidwayDropsOnlyItsStep) {
    Sequence& sequence = Tweens::NewSequence();
    int setterCallsAfterRemoval = 0;
    bool removed = false;
    // Adding the bool counts setter calls only once `removed` is true, so calls made before the
    // object is gone do not matter.
    sequence
        .Append(Tweens::To([] { return 0.0f; }, [&](float) { setterCallsAfterRemoval += removed; }, 1.0f, 1.0f, object))
        .Join(Step(a, 1.0f, 1.0f))
        .OnComplete([this] { calls.push_back("done"); });
    Run(0.3f);
    Destroy(object);
    Run(frame);
    removed = true;  // from the end of that frame on
    Run(1.0f);
    EXPECT_EQ(setterCallsAfterRemoval, 0);
    EXPECT_EQ(a, 1.0f) << "the rest of the sequence plays on";
    EXPECT_EQ(calls, std::vector<std::string>{"done"});
}

TEST_F(SequenceTest, KillTweensOfReachesIntoSequences) {
    Sequence& sequence = Tweens::NewSequence();
    sequence.Append(Tweens::Scale(object->transform(), 3.0f, 1.0f)).Join(Step(a, 1.0f, 1.0f));
    Run(0.25f);
    // The count is of the steps that were killed; the sequence itself survives and finishes the
    // joined one.
    EXPECT_EQ(Tweens::KillTweensOf(*object), 1);
    const glm::vec3 frozen = object->transform().localScale();
    Run(1.0f);
    EXPECT_EQ(object->transform().localScale(), frozen);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, SequenceOnRealTimeRunsItsStepsOnRealTime) {
    Sequence& sequence = Tweens::NewSequence();
    // Real time is asked of the sequence alone. A step left on game time would stay at 0 while the
    // scale is 0.
    sequence.Append(Step(a, 1.0f, 1.0f)).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Run(1.0f);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(a, 1.0f);
}

}  // namespace
