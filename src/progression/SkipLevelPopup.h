#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class Button;

/// Offers to skip a level for a rewarded advert; from level 400 on the advert button is greyed. Nothing in the
/// game opens it yet.
class SkipLevelPopup final : public ComponentT<SkipLevelPopup, Popup> {
public:
    Handle<Button> skipWithAdsButton;
    std::int32_t level = 0;  ///< configured with the scene

    static constexpr std::int32_t kNoAdSkipFromLevel = 400;

protected:
    void OnEnable() override;
};
