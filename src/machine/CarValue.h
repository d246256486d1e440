#pragma once

#include <cstdint>

#include "platform/core/Component.h"

/// What a toy vehicle pays in the win trough and where it stands in the collection.
class CarValue final : public ComponentT<CarValue> {
public:
    std::int32_t coinValue = 0;  ///< coins paid
    std::int32_t xpAmount = 0;   ///< experience points paid
    std::int32_t carIndex = 0;   ///< index in the collection and in VehicleSpawner::all_Vehicles
};
