/*
 * Puts the same bodies into Bullet's sweep and prune and into SweepAndPrune, then checks that both
 * report the same set of overlapping pairs. Add, Move, Remove and Update act on both sides with
 * the same arguments, so a difference can only come from the broadphases. A body's id is also its
 * index in ids and in each side's proxies. Pairs are compared only after an Update.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>

#include "platform/physics/internal/SweepAndPrune.h"

namespace {

struct Crowd {
    const char* name;
    int before;    // bodies already in, each joined on its own
    int together;  // bodies added at once, as a restored playfield adds them
    bool onGrid;   // bounds on a coarse grid, so many edges share a position
};

using Pairs = std::set<std::pair<int, int>>;

// The same bodies go into Bullet's sweep and prune and ours; both must pair exactly the same bodies.
class SweepAndPruneJoins : public testing::TestWithParam<Crowd> {
protected:
    static constexpr float kRange = 20.0f;
    // Caps both broadphases and the reserve of ids. The largest crowd adds 0 + 600 + 600 = 1200
    // bodies, and removed ones keep their place in ids.
    static constexpr unsigned kMostBodies = 4096;

    // Ids must come in order from 0, since Move and Remove index proxies by them. Group 1 with
    // mask -1 lets every body pair with every other.
    void Add(int id, const btVector3& low, const btVector3& high) {
        ids.push_back(id);
        for (Side& side : sides) {
            side.proxies.push_back(side.broadphase->createProxy(low, high, 0, &ids.back(), 1, -1, nullptr));
        }
    }

    void Move(std::size_t body, const btVector3& low, const btVector3& high) {
        for (Side& side : sides) side.broadphase->setAabb(side.proxies[body], low, high, nullptr);
    }

    void Remove(std::size_t body) {
        for (Side& side : sides) {
            side.broadphase->destroyProxy(side.proxies[body], nullptr);
            // The slot is emptied, not erased, so later bodies keep their index; a removed body
            // must not be moved or removed again.
            side.proxies[body] = nullptr;
        }
    }

    void Update() {
        for (Side& side : sides) side.broadphase->calculateOverlappingPairs(nullptr);
    }

    Pairs PairsOf(std::size_t side) {
        Pairs pairs;
        btBroadphasePairArray& array = sides[side].broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) {
            const int a = *static_cast<int*>(array[i].m_pProxy0->m_clientObject);
            const int b = *static_cast<int*>(array[i].m_pProxy1->m_clientObject);
            // Smaller id first, because the two sides may store a pair's proxies in opposite
            // order.
            pairs.emplace(std::min(a, b), std::max(a, b));
        }
        return pairs;
    }

    // Heights are squeezed to a fifth, which crowds the bodies into a flat layer where many
    // overlap.
    std::pair<btVector3, btVector3> RandomBounds(bool onGrid) {
        std::uniform_real_distribution<float> where(-5.0f, 5.0f);
        std::uniform_real_distribution<float> size(0.1f, 1.5f);
        btVector3 low(where(random), where(random) * 0.2f, where(random));
        btVector3 extent(size(random), size(random) * 0.2f, size(random));
        if (onGrid) {
            for (int k = 0; k < 3; ++k) {
                // Snaps to halves: 1.3 becomes 2.6, rounds to 3 and gives 1.5.
                low[k] = std::round(low[k] * 2.0f) / 2.0f;
                // Without the floor, an extent of 0.1 would round to 0 and leave a box with no
                // thickness.
                extent[k] = std::max(0.5f, std::round(extent[k] * 2.0f) / 2.0f);
            }
        }
        return {low, low + extent};
    }

    struct Side {
        std::unique_ptr<btBroadphaseInterface> broadphase;
        std::vector<btBroadphaseProxy*> proxies;
    };
    // A fixed seed, so a failing crowd comes back on the next run.
    std::mt19937 random{20261225};
    std::vector<int> ids = [] {
        std::vector<int> reserved;
        reserved.reserve(kMostBodies);  // proxies keep pointers to their ids
        return reserved;
    }();
    Side sides[2] = {
        {std::make_unique<bt32BitAxisSweep3>(btVector3(-kRange, -kRange, -kRange), btVector3(kRange, kRange, kRange),
                                             kMostBodies),
         {}},
        {std::make_unique<SweepAndPrune>(btVector3(-kRange, -kRange, -kRange), btVector3(kRange, kRange, kRange),
                                         kMostBodies),
         {}},
    };
};

TEST_P(SweepAndPruneJoins, PairsWhatBulletPairs) {
    const Crowd& crowd = GetParam();
    int next = 0;
    for (; next < crowd.before; ++next) {
        const auto [low, high] = RandomBounds(crowd.onGrid);
        Add(next, low, high);
        Update();
    }
    for (int i = 0; i < crowd.together; ++i, ++next) {
        const auto [low, high] = RandomBounds(crowd.onGrid);
        Add(next, low, high);
    }
    Update();
    const Pairs joined = PairsOf(0);
    // Two empty sets would agree without proving anything.
    EXPECT_FALSE(joined.empty());
    EXPECT_EQ(PairsOf(1), joined);

    // What follows the join keeps agreeing: bodies moving, leaving, and another crowd arriving.
    for (std::size_t body = 0; body < ids.size(); body += 3) {
        const auto [low, high] = RandomBounds(crowd.onGrid);
        Move(body, low, high);
    }
    // No Update since the moves: body 15 has both moved and left before the next one.
    for (std::size_t body = 1; body < ids.size(); body += 7) Remove(body);
    for (int i = 0; i < crowd.together; ++i, ++next) {
        const auto [low, high] = RandomBounds(crowd.onGrid);
        Add(next, low, high);
    }
    Update();
    EXPECT_EQ(PairsOf(1), PairsOf(0));
}

INSTANTIATE_TEST_SUITE_P(Crowds, SweepAndPruneJoins,
                         testing::Values(Crowd{"OneAtATime", 40, 1, false}, Crowd{"AFewAtOnce", 40, 15, false},
                                         Crowd{"ARestoredPlayfield", 0, 600, false},
                                         Crowd{"ACrowdJoiningAPile", 300, 400, false},
                                         Crowd{"SharedPositions", 100, 300, true}),
                         [](const testing::TestParamInfo<Crowd>& info) { return info.param.name; });

}  // namespace
