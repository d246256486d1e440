/*
 * Fires particle bursts from a small element at the screen's centre and follows them by frame
 * count, through both the live-particle count and the painted quads. One case looks at a single
 * burst while it rises, fades and disappears. The other plays two with game time stopped and
 * compares the game's random sequence with an undisturbed one.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/ParticleBurst.h"

namespace {

class ParticleBurstTest : public UiFixture {
protected:
    ParticleBurstTest() { burst = Element("burst", {0, 0}, {10, 10})->gameObject().AddComponent<ParticleBurst>(); }
    ParticleBurst* burst = nullptr;
};

TEST_F(ParticleBurstTest, ThrowsSpritesUpThatFallFadeAndGo) {
    burst->count = 12;
    burst->Play();
    Frame();
    const DrawList2D first = Paint();
    ASSERT_EQ(first.quads().size(), 12u);
    EXPECT_NE(first.quads()[0].texture, nullptr) << "coins by default";
    for (int i = 0; i < 9; ++i) Frame();
    const DrawList2D rising = Paint();
    float centreY = 0.0f;
    // Corners 0 and 2 are opposite, so their midpoint is the sprite's centre. Dividing by 12 makes
    // the sum an average, which holds only while all twelve sprites are still painted.
    for (const Quad2D& quad : rising.quads()) centreY += (quad.corners[0].y + quad.corners[2].y) / 2.0f / 12.0f;
    EXPECT_GT(centreY, 480.0f + 20.0f) << "thrown upwards from the element (screen centre 480)";
    for (int i = 0; i < 42; ++i) Frame();
    const DrawList2D fading = Paint();
    ASSERT_FALSE(fading.quads().empty());
    EXPECT_LT(fading.quads()[0].color.a, 0.5f);
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(burst->liveParticles(), 0u);
    EXPECT_TRUE(Paint().quads().empty());
}

TEST_F(ParticleBurstTest, PlaysOnWhileTheGameIsPausedAndLeavesTheGameRandomAlone) {
    Random::InitState(7);
    const float expected = Random::value();
    // Seeded again so that the next draw should repeat `expected`; a burst that drew from this
    // generator would shift it.
    Random::InitState(7);
    Time::SetTimeScale(0.0f);
    burst->Play();
    burst->Play();
    // The second Play adds to the first burst instead of replacing it: 2 * 18.
    EXPECT_EQ(burst->liveParticles(), 36u);
    for (int i = 0; i < 70; ++i) Frame();
    EXPECT_EQ(burst->liveParticles(), 0u);
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(Random::value(), expected);
}

}  // namespace
