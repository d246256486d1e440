#include <gtest/gtest.h>

#include "platform/replay/BodyHash.h"
#include "support/GameHarness.h"

namespace {

struct Outcome {
    std::uint64_t bodies = 0;
    MachineCensus census;
};

// Seeded frames of the game scene with a player's taps along the front of the playfield, each dropping a coin.
Outcome Play(std::uint32_t seed, int frames) {
    GameHarness game(seed);
    game.StartScenes();
    for (int frame = 1; frame <= frames; ++frame) {
        if (frame % 15 == 0) game.taps().Tap({150.0f + static_cast<float>(frame % 240), 420.0f});
        game.Frame();
    }
    return {HashBodies(game.engine().scene()), TakeCensus(game.objects())};
}

TEST(DeterminismTest, TheSameSeededFramesLeaveEveryBodyWhereTheyLeftItBefore) {
    constexpr int kFrames = 900;
    const Outcome first = Play(20261225u, kFrames);
    const Outcome second = Play(20261225u, kFrames);
    EXPECT_EQ(first.bodies, second.bodies);
    EXPECT_EQ(first.census.wallet, second.census.wallet);
    EXPECT_EQ(first.census.coinsPaid, second.census.coinsPaid);
    EXPECT_EQ(first.census.coinsOnPlayfield, second.census.coinsOnPlayfield);
    // The taps played: coins were dropped beside the bed, so the hash had moving bodies to tell apart.
    EXPECT_GT(first.census.coinsCreated, Play(20261225u, 1).census.coinsCreated + 30);
}

TEST(DeterminismTest, AnotherSeedLeavesTheBodiesElsewhere) { EXPECT_NE(Play(1u, 300).bodies, Play(2u, 300).bodies); }

}  // namespace
