/*
 * Plays punch-scale tweens on the fixture's object and follows the x scale through the swings, not
 * just at the end. A table of elasticities sets how far the scale may dip below its start, and it
 * must finish exactly where it began. A separate case changes the scale during a delay to show
 * when the start is read.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TweenFixture.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"

namespace {

struct PunchCase {
    const char* name;
    float elasticity;
    float lowestAllowed;   // lowest x scale the swings may reach from 1
    float lowestExpected;  // at least this low
};

class PunchScale : public TweenFixture, public testing::WithParamInterface<PunchCase> {};

TEST_P(PunchScale, SwingsOutAndBackAndEndsExactlyWhereItBegan) {
    const PunchCase& punch = GetParam();
    Transform& transform = object->transform();
    transform.SetLocalScale(glm::vec3(1.5f));
    int completions = 0;
    Tweens::PunchScale(transform, glm::vec3(0.1f), 0.35f, 10, punch.elasticity).OnComplete([&] { ++completions; });
    float highest = 1.5f;
    float lowest = 1.5f;
    // Sampled frame by frame because the extremes lie inside the run: 21 frames of 1/60 s make the
    // punch's 0.35 s.
    for (int i = 0; i < 21; ++i) {
        Run(frame);
        highest = std::max(highest, transform.localScale().x);
        lowest = std::min(lowest, transform.localScale().x);
    }
    EXPECT_NEAR(highest, 1.6f, 0.015f) << "the first swing goes out by the punch";
    // With elasticity 0 both bounds are 1.5, the starting scale, so no dip is allowed.
    EXPECT_GE(lowest, punch.lowestAllowed);
    EXPECT_LE(lowest, punch.lowestExpected);
    EXPECT_EQ(transform.localScale(), glm::vec3(1.5f));
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(Elasticity, PunchScale,
                         testing::Values(PunchCase{"Full", 1.0f, 1.4f, 1.47f}, PunchCase{"None", 0.0f, 1.5f, 1.5f},
                                         PunchCase{"ClampedAboveOne", 10.0f, 1.4f, 1.47f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenFixture, PunchRunsAgainFromTheValueItFindsAtItsStart) {
    Transform& transform = object->transform();
    Tweens::PunchScale(transform, glm::vec3(0.1f), 0.35f).SetDelay(0.5f);
    Run(0.25f);
    transform.SetLocalScale(glm::vec3(2.0f));
    // Covers the last 0.25 s of delay and the punch itself; a start read at creation would bring
    // the old scale back.
    Run(1.0f);
    EXPECT_EQ(transform.localScale(), glm::vec3(2.0f));
}

}  // namespace
