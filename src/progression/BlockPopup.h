#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class Text;

/// Tells the player how many coins they need to go on. Nothing in the game opens it yet.
class BlockPopup final : public ComponentT<BlockPopup, Popup> {
public:
    Handle<Text> infoText;

    void SetBlockerParam(std::int32_t requiredCoins);
};
