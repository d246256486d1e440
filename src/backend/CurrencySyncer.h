#pragma once

#include "platform/core/Component.h"

/// Drives the coin sync of the game scene: every `updateFreq` seconds of game time the backend's coin balance is
/// brought to the wallet.
class CurrencySyncer final : public ComponentT<CurrencySyncer> {
public:
    float updateFreq = 5.0f;  ///< seconds
    float interval = 0.0f;    ///< seconds since the last sync

protected:
    void Update() override;
};
