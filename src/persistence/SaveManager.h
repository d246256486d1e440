#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/SingleInstance.h"

class GameObject;

/// Takes the snapshot of the playfield every save period: the position of every coin of the seven saved
/// kinds and of every vehicle goes into the data store's record, which is then written to the data file, and
/// the pusher's phase goes beside it into the preference store.
class SaveManager final : public ComponentT<SaveManager>, public SingleInstance<SaveManager> {
public:
    Handle<GameObject> coinParent;     ///< the coin container
    Handle<GameObject> vehicleParent;  ///< the vehicle container
    float currentTime = 0.0f;          ///< game seconds since the last save
    float saveTime = 10.0f;            ///< the save period
    std::string tag_Coin = "Coin";
    std::string tag_BigCoin = "BigCoin";
    std::string tag_BlueCoin = "BlueCoin";
    std::string tag_GreenCoin = "GreenCoin";
    std::string tag_RedCoin = "RedCoin";
    std::string tag_PinkCoin = "PinkCoin";
    std::string tag_PurpleCoin = "PurpleCoin";
    /// The pusher's phase at the snapshot, in millionths of a leg. Kept beside the data file, whose format stays
    /// the one other readers of it know.
    static constexpr std::string_view key_PusherPhase = "PusherPhase";

    /// Takes the snapshot and writes it now (the save period, a quit, a retry after a refused write).
    void SaveNow();
    /// The coin half of the snapshot, rebuilt from the coin container's children in their order.
    void SaveCoinData();
    /// The vehicle half, rebuilt from the vehicle container's children in their order.
    void SaveVehicleData();
    /// The pusher's phase, for the restored pile to find the pusher where it lay on it.
    void SavePusherData();
    /// Writes the record to the data file.
    void SaveFinalData();
    /// The phase saved with the last snapshot, in legs; 0 (the stroke's start) when none was saved.
    static double ReadPusherPhase();
    void ResetCoinData();
    void ResetVehicleData();
    void SaveNormalCoin(glm::vec3 pos);
    void SaveBigCoin(glm::vec3 pos);
    void SaveGreenCoin(glm::vec3 pos);
    void SaveBlueCoin(glm::vec3 pos);
    void SaveRedCoin(glm::vec3 pos);
    void SavePinkCoin(glm::vec3 pos);
    void SavePurpleCoin(glm::vec3 pos);
    void SaveVehicle(std::int32_t index, glm::vec3 pos);

protected:
    void Awake() override;
    void Update() override;
};
