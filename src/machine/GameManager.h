#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class CoinParent;
class CoinWallController;
class DozerMachine;
class VehicleSpawner;

/// The hub of the game scene: the coin wallet, its regeneration, and the references to the machine's parts.
class GameManager final : public ComponentT<GameManager>, public SingleInstance<GameManager> {
public:
    /// The balance; change it only through AddCoins/RemoveCoins. The scene value is a first run's opening balance.
    std::int32_t coins = 0;
    float currentCoinRegenerationTime = 0.0f;  ///< seconds toward the next free coin
    float coinRegenerationTime = 30.0f;        ///< seconds per free coin

    Handle<DozerMachine> dozer;
    Handle<VehicleSpawner> vehicle;
    Handle<CoinWallController> coinWall;
    Handle<CoinParent> coinHandler;

    /// Adds to the wallet (any amount), then refreshes the HUD and saves the balance. `isPlayfab` is unused.
    void AddCoins(std::int32_t amount, bool isPlayfab);
    /// Subtracts from the wallet (the caller keeps it from going negative), then refreshes and saves.
    void RemoveCoins(std::int32_t amount, bool isPlayfab);
    /// Switches the pusher on; it is placed at the phase the game clock gives.
    void StartMover();

protected:
    void Awake() override;
    void Update() override;

private:
    void CalculateNextCoinTimer();
    void UpdateUITextForNextCoin();
    void ChangeCoins(std::int64_t delta);
};
