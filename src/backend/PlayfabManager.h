#pragma once

#include <cstdint>

#include "backend/config/RemoteConfig.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The backend manager: made in the start-up scene and kept across the change to the game scene. Holds the
/// remote configuration (the level table and game settings of the player's tier) and the backend's copy of the
/// player's level and currencies.
class PlayfabManager final : public ComponentT<PlayfabManager>,
                             public SingleInstance<PlayfabManager>,
                             public RemoteConfig {
public:
    std::int32_t playerLevel = 1;  ///< last known backend level ("LV")
    std::int32_t playerCoins = 0;  ///< last known backend coins ("CN"); a returning player starts with it
    std::int32_t playerBills = 0;  ///< last known backend gems ("BL"); a returning player starts with it

    /// Brings the backend level up to `targetLevel`.
    void TargetLevel(std::int32_t targetLevel);
    /// Adds `amount` to the backend's gems ("BL").
    void AddGems(std::int32_t amount);
    /// Subtracts `amount` from the backend's gems ("BL").
    void SubstractGems(std::int32_t amount);

protected:
    void Awake() override;
};
