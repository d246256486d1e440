#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SingleInstance.h"

class CoinParent;
class CoinWallController;
class DozerMachine;
class Mover;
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
    /// Switches the pusher on; it carries on from the phase where it stands.
    void StartMover();
    /// The pusher's motion (on `dozer.mover`); null when the scene has none.
    Mover* PusherMover() const;

    // The restore of the playfield from the data store's record, run once by its start-up step.
    /// Positions parsed from the record, one list per saved coin kind.
    std::vector<glm::vec3> list_CoinPositions;
    std::vector<glm::vec3> list_BigCoinPositions;
    std::vector<glm::vec3> list_GreenCoinPositions;
    std::vector<glm::vec3> list_BlueCoinPositions;
    std::vector<glm::vec3> list_RedCoinPositions;
    std::vector<glm::vec3> list_PinkCoinPositions;
    std::vector<glm::vec3> list_PurpleCoinPositions;
    std::vector<std::string> stringSplitter;  ///< the parts of the position string parsed last

    /// Replaces the scene's default coins with the coins of the record.
    void LoadCoinsFromData();
    /// Removes every object of the coin container.
    void DeleteDefaultCoins();
    void LoadNormalCoins();
    void LoadBigCoins();
    void LoadGreenCoins();
    void LoadBlueCoins();
    void LoadRedCoins();
    void LoadPinkCoins();
    void LoadPurpleCoins();
    /// Creates the parsed coins at their positions, silent on their first landing.
    void InstantiateCoinsInPositions();
    /// Creates the record's vehicles at their positions.
    void LoadVehiclesFromData();
    /// Stands the pusher, present but still until StartMover, at the phase saved with the record's snapshot.
    void LoadPusherFromData();

protected:
    void Awake() override;
    void Update() override;

private:
    void CalculateNextCoinTimer();
    void UpdateUITextForNextCoin();
    void ChangeCoins(std::int64_t delta);
};
