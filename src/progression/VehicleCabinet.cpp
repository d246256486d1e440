/*
 * Turns the saved list of collected vehicle indexes into uncovered slots and a counter. Opening
 * runs two passes in a fixed order: the first rebuilds the flags from the saved data, the second
 * reads those flags to switch the lock panels and write the text.
 */
#include "progression/VehicleCabinet.h"

#include <algorithm>

#include <fmt/format.h>

#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/SoundManager.h"

void VehicleCabinet::OnEnable() {
    Popup::OnEnable();
    CheckVehicleStatus();
    SetCabinet();
}

void VehicleCabinet::CheckVehicleStatus() {
    // Cleared before the data is looked up, so without a DataManager the cabinet shows its slots
    // locked.
    std::fill(all_UnlockStatus.begin(), all_UnlockStatus.end(), false);
    const DataManager* data = DataManager::Instance();
    if (!data) return;
    for (const std::int32_t index : data->data.list_CollectedVehicleIndexes) {
        // Setting a flag twice changes nothing: with 41 flags the list 3, 3, 50 marks slot 3
        // alone.
        if (index >= 0 && static_cast<std::size_t>(index) < all_UnlockStatus.size()) {
            all_UnlockStatus[static_cast<std::size_t>(index)] = true;
        }
    }
}

void VehicleCabinet::SetCabinet() {
    // The locks go back on first, so the result depends on the flags and not on what the last
    // opening left.
    for (const Handle<GameObject>& panel : all_LockPanels) {
        if (GameObject* lock = panel.Get()) lock->SetActive(true);
    }
    // Counts the slots uncovered, not the list: a vehicle collected twice, or one without a slot, counts once
    // or not at all.
    int unlocked = 0;
    // Stops at the shorter vector, so differing lengths cannot index past either one.
    for (std::size_t i = 0; i < all_LockPanels.size() && i < all_UnlockStatus.size(); ++i) {
        if (!all_UnlockStatus[i]) continue;
        if (GameObject* lock = all_LockPanels[i].Get()) lock->SetActive(false);
        ++unlocked;
    }
    if (Text* counter = txt_VehiclesUnlocked.Get()) counter->text = fmt::format("{}/{}", unlocked, totalVehicles);
}

void VehicleCabinet::OnClick_Close() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
    Close();
}
