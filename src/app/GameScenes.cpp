/*
 * Wires the start-up and game scenes into the engine and sums up a running machine. Both builders
 * are registered before the start-up scene is loaded. The game scene's builder stores its objects
 * in the caller's structure, which the census later reads together with the manager, ledger and
 * level singletons.
 */
#include "app/GameScenes.h"

#include "machine/CoinLedger.h"
#include "machine/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "progression/LevelManager.h"
#include "scenes/StartupScene.h"

namespace {

// A child marked destroyed can still be in the list and is not counted: five children, two of them
// destroyed, give 3.
std::int64_t LiveChildren(const Handle<GameObject>& container) {
    const GameObject* object = container.Get();
    if (!object) return 0;
    std::int64_t count = 0;
    for (const GameObject* child : object->transform().children()) count += child->isDestroyed() ? 0 : 1;
    return count;
}

}  // namespace

void StartGameScenes(Engine& engine, const GameSceneOptions& options, GameSceneObjects& built,
                     const StartupSceneOptions& startup) {
    engine.RegisterScene(StartupScene::kIndex, [startup](Scene& scene) { StartupScene::Build(scene, startup); });
    // `options` is copied but `built` is held by reference, so a rebuilt scene replaces the
    // handles the census follows.
    engine.RegisterScene(GameScene::kIndex,
                         [&built, options](Scene& scene) { built = GameScene::Build(scene, options); });
    engine.LoadSceneNow(StartupScene::kIndex);
}

MachineCensus TakeCensus(const GameSceneObjects& built) {
    MachineCensus census;
    if (const GameManager* game = GameManager::Instance()) census.wallet = game->coins;
    if (const CoinLedger* ledger = CoinLedger::Instance()) {
        census.coinsCreated = ledger->coinsCreated;
        census.coinsPaid = ledger->coinsPaid;
        census.coinsLost = ledger->coinsLost;
        census.coinsEarned = ledger->coinsEarned;
    }
    if (const LevelManager* levels = LevelManager::Instance()) {
        census.level = levels->currentLevel;
        census.xp = levels->currentPoints;
    }
    census.coinsOnPlayfield = LiveChildren(built.coinContainer);
    census.vehiclesOnPlayfield = LiveChildren(built.vehicleContainer);
    return census;
}
