/*
 * Checks the bounds and the repeatability of the shared random generator, which tests seed when
 * they need a fixed sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/Random.h"

namespace {

TEST(Random, IntegerRangeExcludesItsUpperBound) {
    Random::InitState(7);
    std::set<int> seen;
    // 2000 draws over six values make it all but impossible to miss one, so the set shows both
    // ends of the range.
    for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(5, 11));
    EXPECT_EQ(seen, (std::set<int>{5, 6, 7, 8, 9, 10}));
    // An empty or reversed range gives its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 2), 4);
}

TEST(Random, FloatRangeStaysWithinBothEnds) {
    Random::InitState(7);
    for (int i = 0; i < 5000; ++i) {
        const float draw = Random::Range(-2.0f, 2.0f);
        ASSERT_GE(draw, -2.0f);
        ASSERT_LE(draw, 2.0f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SameSeedSameDraws) {
    Random::InitState(99);
    const int a = Random::Range(0, 1000000);
    const float b = Random::value();
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::value(), b);
}

TEST(Random, InsideUnitSphereStaysInside) {
    // The small margin allows for float rounding in the length.
    for (int i = 0; i < 1000; ++i) EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
}

}  // namespace
