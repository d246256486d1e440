#include <gtest/gtest.h>

#include <string>

#include "GameSceneHud.h"
#include "ui/HeartbeatAnimation.h"

namespace {

// The giant-coin button beats with the defaults: a first pause of 0.5 s, then every 1.5 s a pause of 1 s, 0.25 s
// up to 1.2 and 0.25 s back to 1. Sampled where the curve is flat (rests and tops), counted from the scene's start.
struct BeatCase {
    float seconds;
    float scale;
    const char* name;
};

class HeartbeatAnimationTest : public testing::TestWithParam<BeatCase> {
protected:
    GameSceneHud hud;
};

TEST_P(HeartbeatAnimationTest, BeatsWithTheDefaultTimings) {
    GameObject& face = *hud.Find("GiantCoinButton").FindChild("Face");
    ASSERT_NE(face.GetComponent<HeartbeatAnimation>(), nullptr);
    hud.Run(GetParam().seconds);
    EXPECT_NEAR(face.transform().localScale().x, GetParam().scale, 0.01f);
    EXPECT_NEAR(face.transform().localScale().y, GetParam().scale, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Defaults, HeartbeatAnimationTest,
                         testing::Values(BeatCase{0.4f, 1.0f, "FirstDelay"}, BeatCase{1.4f, 1.0f, "FirstPause"},
                                         BeatCase{1.75f, 1.2f, "FirstTop"},
                                         BeatCase{2.1f, 1.0f, "BackAfterHalfASecond"},
                                         BeatCase{2.9f, 1.0f, "SecondPause"}, BeatCase{3.25f, 1.2f, "SecondTop"},
                                         BeatCase{4.75f, 1.2f, "ThirdTop"}, BeatCase{5.5f, 1.0f, "FourthPause"},
                                         BeatCase{31.75f, 1.2f, "StillBeatingHalfAMinuteOn"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
