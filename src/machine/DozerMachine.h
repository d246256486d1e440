#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/physics/RaycastHit.h"

class GameObject;

/// Turns taps on the playfield into paid coins and runs coin showers.
class DozerMachine final : public ComponentT<DozerMachine> {
public:
    Handle<GameObject> mover;          ///< the pusher object; inactive until GameManager::StartMover
    std::uint32_t platform = 0;        ///< layer mask a tap ray may hit: the playfield surface
    float rayLength = 200.0f;          ///< world units
    Handle<GameObject> coin;           ///< the normal coin template
    Handle<GameObject> coinParent;     ///< the coin container
    float zLimit = 6.2f;
    float xMinLimit = -2.3f;
    float xMaxLimit = 2.3f;
    std::int32_t numberOfCoinsInShower = 15;
    float zShowerMax = 4.7f;
    float zShowerMin = 2.5f;
    float xShowerMax = 2.3f;
    float xShowerMin = -2.3f;
    glm::vec3 coinSpawnPos{0.0f};      ///< the last shower coin's position
    Handle<GameObject> needyCoin;      ///< the out-of-coins offer, inactive until needed

    Ray ray;         ///< the last tap ray
    RaycastHit hit;  ///< what it hit; valid only during the tap

    /// Starts one shower of free coins over the shower band and returns at once.
    void CoinShower();
    /// Places one paid coin near `pos` (clamped into the drop area, at height 5), or opens the offer when the
    /// wallet is empty.
    void SpawnCoin(glm::vec3 pos);

protected:
    void Update() override;

private:
    Routine StartShower();
    /// False when there is no template to copy, so nothing is charged for it.
    bool DropCoin(glm::vec3 position);
};
