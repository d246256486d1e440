#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class GameObject;
class Text;

/// The collection panel: a slot for every collectible vehicle, each under a lock panel until that vehicle has
/// been collected, and a counter of the vehicles owned. Rebuilt from the collected list at every opening.
class VehicleCabinet final : public ComponentT<VehicleCabinet, Popup> {
public:
    Handle<Text> txt_VehiclesUnlocked;  ///< the counter: owned, a slash, the total
    /// Entry i covers the slot of the vehicle with index i in VehicleSpawner::all_Vehicles.
    std::vector<Handle<GameObject>> all_LockPanels;
    /// Entry i: vehicle i has been collected. One per slot.
    std::vector<bool> all_UnlockStatus;
    std::int32_t totalVehicles = 41;  ///< the counter's total, whatever the number of slots

    /// Marks the slots of the collected vehicles; a collected index without a slot is left out.
    void CheckVehicleStatus();
    /// Uncovers the collected slots and writes the counter from the slots uncovered.
    void SetCabinet();
    /// Clicks, then closes the panel.
    void OnClick_Close();

protected:
    void OnEnable() override;
};
