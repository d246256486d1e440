/*
 * Compares each easing curve with tabulated values and checks its behaviour at and beyond both
 * ends. A single parameterised test runs over the whole table, taking the curve and its three
 * expected points from one row. A separate scan measures how far the Back curves leave the range
 * from 0 to 1, which three sample points cannot show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/tween/Ease.h"

namespace {

// Reference values from the textbook formulas of each curve, at a quarter, half and three quarters of the way.
struct EaseCase {
    // Evaluate receives this value; the name below serves only to label the test case.
    Ease ease;
    const char* name;
    float atQuarter;
    float atHalf;
    float atThreeQuarters;
};

// Runs the test below once per table row, so a wrong curve fails under its own name without hiding
// the others.
class EaseCurves : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseCurves, FollowsTheStandardCurveWithPinnedEnds) {
    const EaseCase& curve = GetParam();
    // The ends are compared exactly, not within a tolerance: a finished animation must rest on its
    // target. Some formulas miss by themselves; 2^(10(t-1)), the usual InExpo, gives about 0.001
    // at 0.
    EXPECT_EQ(Evaluate(curve.ease, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(curve.ease, 1.0f), 1.0f);
    EXPECT_EQ(Evaluate(curve.ease, -0.5f), 0.0f) << "time before the start clamps";
    EXPECT_EQ(Evaluate(curve.ease, 1.5f), 1.0f) << "time past the end clamps";
    // The table is rounded to five decimals, so 1e-4 leaves room for that and for float error.
    EXPECT_NEAR(Evaluate(curve.ease, 0.25f), curve.atQuarter, 1e-4f);
    EXPECT_NEAR(Evaluate(curve.ease, 0.5f), curve.atHalf, 1e-4f);
    EXPECT_NEAR(Evaluate(curve.ease, 0.75f), curve.atThreeQuarters, 1e-4f);
    // No curve jumps onto its pinned end values.
    EXPECT_NEAR(Evaluate(curve.ease, 1e-6f), 0.0f, 0.01f);
    // The tolerance has to admit small steps at the ends. InExpo starts near 0.001, and InCirc,
    // with its steep finish, is still about 0.0014 short of 1 here.
    EXPECT_NEAR(Evaluate(curve.ease, 1.0f - 1e-6f), 1.0f, 0.01f);
}

// Rows can be checked against each other. An Out curve mirrors its In curve, Out(t) = 1 - In(1 -
// t): InQuad gives 0.0625 at a quarter, so OutQuad gives 0.9375 at three quarters. An InOut curve
// mostly runs the In curve at double speed and half height: InQuad at a half is 0.25, so InOutQuad
// at a quarter is 0.125. InOutBack and InOutElastic break this second rule, so their values cannot
// be derived from the In rows.
INSTANTIATE_TEST_SUITE_P(All, EaseCurves,
                         testing::Values(EaseCase{Ease::Linear, "Linear", 0.25000f, 0.50000f, 0.75000f},
                                         EaseCase{Ease::InSine, "InSine", 0.07612f, 0.29289f, 0.61732f},
                                         EaseCase{Ease::OutSine, "OutSine", 0.38268f, 0.70711f, 0.92388f},
                                         EaseCase{Ease::InOutSine, "InOutSine", 0.14645f, 0.50000f, 0.85355f},
                                         EaseCase{Ease::InQuad, "InQuad", 0.06250f, 0.25000f, 0.56250f},
                                         EaseCase{Ease::OutQuad, "OutQuad", 0.43750f, 0.75000f, 0.93750f},
                                         EaseCase{Ease::InOutQuad, "InOutQuad", 0.12500f, 0.50000f, 0.87500f},
                                         EaseCase{Ease::InCubic, "InCubic", 0.01562f, 0.12500f, 0.42188f},
                                         EaseCase{Ease::OutCubic, "OutCubic", 0.57812f, 0.87500f, 0.98438f},
                                         EaseCase{Ease::InOutCubic, "InOutCubic", 0.06250f, 0.50000f, 0.93750f},
                                         EaseCase{Ease::InQuart, "InQuart", 0.00391f, 0.06250f, 0.31641f},
                                         EaseCase{Ease::OutQuart, "OutQuart", 0.68359f, 0.93750f, 0.99609f},
                                         EaseCase{Ease::InOutQuart, "InOutQuart", 0.03125f, 0.50000f, 0.96875f},
                                         EaseCase{Ease::InQuint, "InQuint", 0.00098f, 0.03125f, 0.23730f},
                                         EaseCase{Ease::OutQuint, "OutQuint", 0.76270f, 0.96875f, 0.99902f},
                                         EaseCase{Ease::InOutQuint, "InOutQuint", 0.01562f, 0.50000f, 0.98438f},
                                         EaseCase{Ease::InExpo, "InExpo", 0.00552f, 0.03125f, 0.17678f},
                                         EaseCase{Ease::OutExpo, "OutExpo", 0.82322f, 0.96875f, 0.99448f},
                                         EaseCase{Ease::InOutExpo, "InOutExpo", 0.01562f, 0.50000f, 0.98438f},
                                         EaseCase{Ease::InCirc, "InCirc", 0.03175f, 0.13397f, 0.33856f},
                                         EaseCase{Ease::OutCirc, "OutCirc", 0.66144f, 0.86603f, 0.96825f},
                                         EaseCase{Ease::InOutCirc, "InOutCirc", 0.06699f, 0.50000f, 0.93301f},
                                         EaseCase{Ease::InBack, "InBack", -0.06414f, -0.08770f, 0.18259f},
                                         EaseCase{Ease::OutBack, "OutBack", 0.81741f, 1.08770f, 1.06414f},
                                         EaseCase{Ease::InOutBack, "InOutBack", -0.09968f, 0.50000f, 1.09968f},
                                         EaseCase{Ease::InElastic, "InElastic", -0.00552f, -0.01563f, 0.08839f},
                                         EaseCase{Ease::OutElastic, "OutElastic", 0.91161f, 1.01562f, 1.00552f},
                                         EaseCase{Ease::InOutElastic, "InOutElastic", 0.01197f, 0.50000f, 0.98803f},
                                         EaseCase{Ease::InBounce, "InBounce", 0.02734f, 0.23438f, 0.52734f},
                                         EaseCase{Ease::OutBounce, "OutBounce", 0.47266f, 0.76562f, 0.97266f},
                                         EaseCase{Ease::InOutBounce, "InOutBounce", 0.11719f, 0.50000f, 0.88281f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EaseBack, OvershootsByTheStandardTenPercent) {
    // A curve without overshoot would end the scan with peak 1 and dip 0, missing both
    // expectations by 0.1.
    float peak = 0.0f;
    float dip = 0.0f;
    // Steps of 0.001 suffice because the curves are flat around their extremes; InBack is lowest
    // near t = 0.42 and OutBack highest near 0.58.
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        peak = std::max(peak, Evaluate(Ease::OutBack, t));
        dip = std::min(dip, Evaluate(Ease::InBack, t));
    }
    EXPECT_NEAR(peak, 1.1f, 2e-3f);
    EXPECT_NEAR(dip, -0.1f, 2e-3f);
}

}  // namespace
