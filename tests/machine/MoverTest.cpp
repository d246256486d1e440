/*
 * Checks a body that shuttles between two points: its position is a triangle wave of a phase
 * counted in legs, and the phase grows with physics steps, not with frames. The first suite asks
 * for positions straight from a phase, without running a frame. The others share a fixture with an
 * engine, physics and one pusher; they run frames and compare the phase, and mostly the transform
 * too, with what the step count predicts. A freshly added component spends one frame starting
 * before it moves, so the expected phases leave that frame out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/Mover.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

struct PhaseCase {
    const char* name;
    double phase;  // legs
    float share;   // of the way from pos2 to pos1
};

class PusherPosition : public testing::TestWithParam<PhaseCase> {};

TEST_P(PusherPosition, IsATriangleWaveOfThePhase) {
    Engine engine;
    Mover* mover = engine.scene().CreateObject("Pusher")->AddComponent<Mover>();
    mover->pos1 = {0, 0.3f, 1.0f};
    mover->pos2 = {0, 0.3f, -1.0f};
    // Even phases stand at pos2 and odd ones at pos1. Phase 501.75 is 1.75 into its two-leg cycle,
    // a quarter of a leg short of pos2, so the share is 0.25 and z is -1 + 2 * 0.25 = -0.5.
    const glm::vec3 expected = mover->pos2 + (mover->pos1 - mover->pos2) * GetParam().share;
    EXPECT_TRUE(NearlyEqual(mover->PositionAt(GetParam().phase), expected, 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(Mover, PusherPosition,
                         testing::Values(PhaseCase{"PhaseZeroAtPos2", 0.0, 0.0f},
                                         PhaseCase{"HalfALegHalfway", 0.5, 0.5f}, PhaseCase{"OneLegAtPos1", 1.0, 1.0f},
                                         PhaseCase{"ComingBackHalfway", 1.5, 0.5f},
                                         PhaseCase{"FullCycleBackAtPos2", 2.0, 0.0f},
                                         PhaseCase{"SecondCycleQuarter", 2.25, 0.25f},
                                         PhaseCase{"LongAfterStart", 500.0 + 1.75, 0.25f},
                                         PhaseCase{"BeforeTheStartFoldsBack", -0.25, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A pusher in an engine with physics, which advances it before each step.
class PusherMotion : public testing::Test {
protected:
    PusherMotion() {
        engine.AddSystem(std::make_unique<PhysicsWorld>());
        pusher = engine.scene().CreateObject("Pusher");
        mover = pusher->AddComponent<Mover>();
        mover->pos1 = {0, 0, 2};
        mover->pos2 = {0, 0, -2};
        // Half a leg a second: the 4 units between the ends take two seconds, and one step of 1/60
        // s adds 1/120 to the phase.
        mover->speed = 0.5f;
    }
    void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) engine.Frame(seconds);
    }

    Engine engine;
    GameObject* pusher = nullptr;
    Mover* mover = nullptr;
};

struct FrameCase {
    const char* name;
    float frameSeconds;
    int steps;  // physics steps the frame holds
};

class PusherSteps : public PusherMotion, public testing::WithParamInterface<FrameCase> {};

// However long the frame, the pusher moves by the physics steps it holds, so the pile it shoves sees it move as
// it does at a steady 60 frames a second; time the physics world drops, the pusher drops too.
TEST_P(PusherSteps, MovesBySteppedTimeNotByTheFrame) {
    Frames(2);  // the first frame starts the component, the next moves it
    const double before = mover->Phase();
    Frames(1, GetParam().frameSeconds);
    // Two steps add 2 * 0.5 / 60, about 0.0167 legs. The half-second frame spans 30 steps' worth
    // of time but may add only 3 of them, 0.025 legs.
    const double expected = before + GetParam().steps * mover->speed * Time::fixedDeltaTime();
    EXPECT_NEAR(mover->Phase(), expected, 1e-6);
    EXPECT_TRUE(NearlyEqual(pusher->transform().position(), mover->PositionAt(expected), 1e-5f));
}

INSTANTIATE_TEST_SUITE_P(Frames, PusherSteps,
                         testing::Values(FrameCase{"Steady", 1.0f / 60.0f, 1}, FrameCase{"TwoSteps", 2.0f / 60.0f, 2},
                                         FrameCase{"LongFrameCappedAtThreeSteps", 0.5f, 3},
                                         FrameCase{"ShortFrameNoStep", 0.005f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PusherMotion, CarriesOnFromWhereItStoodWhenSwitchedOnAgain) {
    Frames(61);
    const double stoppedAt = mover->Phase();
    EXPECT_NEAR(stoppedAt, 60 * mover->speed / 60.0, 1e-6) << "one second of steps after the starting frame";
    pusher->SetActive(false);
    // A running mover would gain 0.75 legs in these 90 frames; the exact comparison below shows
    // that none of it is caught up.
    Frames(90);
    pusher->SetActive(true);
    EXPECT_EQ(mover->Phase(), stoppedAt);
    EXPECT_TRUE(NearlyEqual(pusher->transform().position(), mover->PositionAt(stoppedAt), 1e-5f))
        << "where it stood, not where a clock would have taken it";
    Frames(1);
    EXPECT_GT(mover->Phase(), stoppedAt);
}

TEST_F(PusherMotion, StandsStillAtAGivenPhaseWhileItsMotionIsHeld) {
    mover->SetEnabled(false);
    // The phase is folded into one cycle at once, 3.25 - 2 = 1.25, and the transform follows
    // before any frame runs. The share there is 0.75, so z is -2 + 4 * 0.75 = 1.
    mover->SetPhase(3.25);
    EXPECT_DOUBLE_EQ(mover->Phase(), 1.25);
    EXPECT_TRUE(NearlyEqual(pusher->transform().position(), {0, 0, 1}, 1e-5f)) << "three quarters of a leg back";
    Frames(60);
    EXPECT_DOUBLE_EQ(mover->Phase(), 1.25);
    mover->SetEnabled(true);
    Frames(3);
    EXPECT_GT(mover->Phase(), 1.25);
}

}  // namespace
