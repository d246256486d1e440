#pragma once

#include "backend/config/PlayfabGameSettings.h"
#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The backend manager: made in the start-up scene and kept across the change to the game scene. Holds the
/// remote game settings the machine reads when it starts.
class PlayfabManager final : public ComponentT<PlayfabManager>, public SingleInstance<PlayfabManager> {
public:
    PlayfabGameSettings playfabGameSettings;

protected:
    void Awake() override;
};
