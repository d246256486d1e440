#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "machine/CoinLedger.h"
#include "machine/Mover.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/GameScene.h"
#include "support/GameHarness.h"

namespace {

// Where the pusher stood before each physics step: created after the pusher, so its FixedUpdate runs after the
// pusher's has moved it for the step.
class StepRecorder final : public ComponentT<StepRecorder> {
public:
    Handle<GameObject> pusher;
    float longestStep = 0.0f;  ///< world units the pusher moved from one step to the next
    float travel = 0.0f;       ///< world units in all

protected:
    void FixedUpdate() override {
        const GameObject* watched = pusher.Get();
        if (!watched || !watched->activeInHierarchy()) return;
        const float z = watched->transform().position().z;
        if (last) {
            longestStep = std::max(longestStep, std::abs(z - *last));
            travel += std::abs(z - *last);
        }
        last = z;
    }

private:
    std::optional<float> last;
};

// What the machine looks like after some seconds of physics, whatever the frames they came in.
struct Outcome {
    long left = 0;          ///< paid or lost
    int onDeck = 0;         ///< lying on the pusher's top
    int misplaced = 0;      ///< inside the pusher, behind the back wall or under the floor
    float longestStep = 0;  ///< the pusher's largest move in one physics step
    float travel = 0;
    std::string firstMisplaced;
};

constexpr float kBackWallFace = -2.5f;
constexpr float kPusherTop = 0.605f;

Outcome RunBedFor(float physicsSeconds, float frameSeconds) {
    GameHarness game;
    game.StartScenes();
    game.Frame();
    game.Frame();
    GameObject* recorderObject = CurrentScene().CreateObject("StepRecorder");
    StepRecorder* recorder = recorderObject->AddComponent<StepRecorder>();
    recorder->pusher = game.objects().pusher;
    const PhysicsWorld& world = *PhysicsWorld::Current();
    const std::int64_t until = world.stats().steps + static_cast<std::int64_t>(physicsSeconds * 60.0f + 0.5f);
    while (world.stats().steps < until) game.Frame(frameSeconds);

    Outcome outcome;
    outcome.left = CoinLedger::Instance()->coinsPaid + CoinLedger::Instance()->coinsLost;
    outcome.longestStep = recorder->longestStep;
    outcome.travel = recorder->travel;
    const glm::vec3 pusher = game.objects().pusher->transform().position();
    for (const GameObject* coin : game.objects().coinContainer->transform().children()) {
        if (coin->isDestroyed()) continue;
        const glm::vec3 at = coin->transform().position();
        const bool overPusher = at.z < pusher.z + 3.6f && std::abs(at.x) < 2.58f;
        outcome.onDeck += overPusher && at.y > kPusherTop ? 1 : 0;
        const bool inside = overPusher && at.y > 0.0f && at.y < kPusherTop;
        const bool behind = at.z < kBackWallFace && at.y > kPusherTop;
        if (inside || behind || GameScene::BelowPlayfield(at)) {
            if (outcome.misplaced++ == 0) {
                outcome.firstMisplaced =
                    std::to_string(at.x) + ", " + std::to_string(at.y) + ", " + std::to_string(at.z);
            }
        }
    }
    return outcome;
}

struct FrameCase {
    const char* name;
    float frameSeconds;
};

class PusherStroke : public testing::TestWithParam<FrameCase> {};

// Frames longer than a physics step (a slow window) hold several steps, and past three the world drops the rest of
// the frame's time. The pusher keeps to the steps: it moves by one step's distance in each, and the pile it shoves,
// and the deck the back wall scrapes, fare as at a steady 60 frames a second.
TEST_P(PusherStroke, ShovesTheBedAsAtSixtyFramesASecond) {
    constexpr float kPhysicsSeconds = 20.0f;
    const Outcome steady = RunBedFor(kPhysicsSeconds, GameHarness::kFrame);
    const Outcome slow = RunBedFor(kPhysicsSeconds, GetParam().frameSeconds);
    EXPECT_NEAR(slow.longestStep, steady.longestStep, 1e-4f) << "no step carries the pusher further";
    EXPECT_NEAR(slow.travel, steady.travel, 0.05f) << "as far in all";
    EXPECT_EQ(steady.misplaced, 0) << steady.firstMisplaced;
    EXPECT_EQ(slow.misplaced, 0) << slow.firstMisplaced;
    // The runs part ways where a timer falls in a different frame, so only roughly the same.
    EXPECT_NEAR(slow.left, steady.left, std::max(20.0, 0.3 * steady.left)) << "coins off the playfield";
    EXPECT_NEAR(slow.onDeck, steady.onDeck, 15) << "coins left on the deck";
}

INSTANTIATE_TEST_SUITE_P(FrameLengths, PusherStroke,
                         testing::Values(FrameCase{"TwoStepsAFrame", 2.0f / 60.0f}, FrameCase{"TenFramesASecond", 0.1f},
                                         FrameCase{"FourFramesASecond", 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
