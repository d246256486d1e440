#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/Autoplayer.h"
#include "backend/PlayfabManager.h"
#include "machine/CoinLedger.h"
#include "machine/GameManager.h"
#include "machine/Mover.h"
#include "persistence/DataManager.h"
#include "persistence/SaveManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "progression/LevelManager.h"
#include "support/GameHarness.h"

namespace {

constexpr float kCoinThickness = 0.06f;

// Everything the game keeps for a player: the data file and the preference keys it writes.
void CopyPlayer(SavedPlayer& from, SavedPlayer& to) {
    const std::string_view keys[] = {DataManager::key_Coins,
                                     DataManager::key_Gems,
                                     DataManager::key_Level,
                                     DataManager::key_Music,
                                     DataManager::key_Sound,
                                     DataManager::key_LevelProgression,
                                     DataManager::key_PowerCoinsOnMachine,
                                     DataManager::key_VehiclesOnMachine,
                                     SaveManager::key_PusherPhase};
    for (const std::string_view key : keys) {
        if (from.preferences().HasKey(key)) {
            ASSERT_TRUE(to.preferences().SetInt(key, from.preferences().GetInt(key)).ok());
        }
    }
    const std::filesystem::path file(DataManager::kDataFileName);
    std::filesystem::copy_file(from.folder() / file, to.folder() / file);
}

long CoinsGone() { return CoinLedger::Instance()->coinsPaid + CoinLedger::Instance()->coinsLost; }

// An object of the playfield as the snapshot saw it.
struct Saved {
    glm::vec3 position;
    bool still;  ///< lying or riding on something, not falling or tipping over an edge
};

constexpr float kHalfWidth = 2.6f;
constexpr float kFrontEdge = 6.6f;

// The snapshot's order: the coins kind by kind in container order, then the vehicles; the restore recreates them
// in the same order.
std::vector<Saved> InSnapshotOrder(const GameSceneObjects& objects) {
    static const char* const kKinds[] = {"Coin",    "BigCoin",  "GreenCoin", "BlueCoin",
                                         "RedCoin", "PinkCoin", "PurpleCoin"};
    std::vector<Saved> saved;
    const auto add = [&saved](const GameObject& object) {
        const Rigidbody* body = object.GetComponent<Rigidbody>();
        const glm::vec3 at = object.transform().position();
        const bool supported = std::abs(at.x) < kHalfWidth && at.z < kFrontEdge;
        saved.push_back({at, supported && (!body || glm::length(body->velocity()) < 1.5f)});
    };
    for (const char* kind : kKinds) {
        for (const GameObject* coin : objects.coinContainer->transform().children()) {
            if (!coin->isDestroyed() && coin->CompareTag(kind)) add(*coin);
        }
    }
    for (const GameObject* car : objects.vehicleContainer->transform().children()) {
        if (!car->isDestroyed()) add(*car);
    }
    return saved;
}

std::vector<Handle<GameObject>> OnThePlayfield(const GameSceneObjects& objects) {
    std::vector<Handle<GameObject>> live;
    for (const Handle<GameObject>& container : {objects.coinContainer, objects.vehicleContainer}) {
        for (GameObject* child : container->transform().children()) {
            if (!child->isDestroyed()) live.emplace_back(child);
        }
    }
    return live;
}

class RestoredPlayfield : public testing::TestWithParam<std::uint32_t> {};

// A minute of play, a snapshot with the pusher near the front of its stroke (its deck full), then the continuous
// game's next 10 s beside those of the same player's next launch.
TEST_P(RestoredPlayfield, StaysWhereItWasSavedThroughTheWaitAndSpillsNoMoreThanContinuousPlay) {
    SavedPlayer player;
    SavedPlayer relaunched;
    std::vector<Saved> saved;
    glm::vec3 pusherAtSnapshot{0.0f};
    std::int32_t level = 1;
    long continuousGone = 0;
    {
        GameHarness game(player, GetParam());
        game.StartScenes();
        game.Frame();
        game.Frame();
        Autoplayer autoplayer(game.taps(), 2.0);
        for (int frame = 0; frame < 60 * 60; ++frame) {
            autoplayer.BeforeFrame(GameHarness::kFrame);
            game.Frame();
        }
        GameObject* pusher = game.objects().pusher.Get();
        const float front = pusher->GetComponent<Mover>()->pos1.z;
        while (pusher->transform().position().z < front - 0.1f) game.Frame();
        SaveManager::Instance()->currentTime = SaveManager::Instance()->saveTime;  // the periodic save, this frame
        game.Frame();
        saved = InSnapshotOrder(game.objects());
        pusherAtSnapshot = pusher->transform().position();
        level = LevelManager::Instance()->currentLevel;
        CopyPlayer(player, relaunched);
        const long before = CoinsGone();
        game.Run(10.0f);
        continuousGone = CoinsGone() - before;
    }

    GameHarness game(relaunched, GetParam());
    game.StartScenes();
    PlayfabManager::Instance()->playerLevel = level;  // what the backend holds
    game.Frame();
    game.Frame();  // the start-up step restores the playfield
    const std::vector<Handle<GameObject>> restored = OnThePlayfield(game.objects());
    ASSERT_EQ(restored.size(), saved.size());
    game.Run(DataManager::kRestoreSettleSeconds - 2 * GameHarness::kFrame);
    const GameObject* pusher = game.objects().pusher.Get();
    EXPECT_FALSE(pusher->GetComponent<Mover>()->isActiveAndEnabled()) << "still waiting";
    EXPECT_TRUE(pusher->activeInHierarchy()) << "standing, holding its deck up";
    EXPECT_TRUE(NearlyEqual(pusher->transform().position(), pusherAtSnapshot, 1e-4f)) << "where it stood";
    int stillCount = 0;
    int moved = 0;
    std::string firstMoved;
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (!saved[i].still) continue;
        ++stillCount;
        const GameObject* object = restored[i].Get();
        const glm::vec3 at = object ? object->transform().position() : glm::vec3(1e9f);
        if (glm::length(at - saved[i].position) <= kCoinThickness) continue;
        if (moved++ == 0) {
            firstMoved = (object ? object->tag : std::string("gone")) + " saved at y " +
                         std::to_string(saved[i].position.y) + " z " + std::to_string(saved[i].position.z) +
                         ", now y " + std::to_string(at.y) + " z " + std::to_string(at.z);
        }
    }
    // Rotations are not saved, so a coin that leant on its neighbours comes back flat and may settle a little.
    EXPECT_GT(stillCount, 200);
    EXPECT_LE(moved, stillCount / 25) << moved << " of " << stillCount << " moved, first: " << firstMoved;

    game.Run(10.0f - DataManager::kRestoreSettleSeconds);
    const long restartGone = CoinsGone();
    EXPECT_LE(restartGone, continuousGone + 10)
        << "coins gone in the first 10 s: continuous play lost " << continuousGone;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RestoredPlayfield, testing::Values(1u, 2u, 3u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
