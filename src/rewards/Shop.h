#pragma once

#include <cstdint>

#include "ui/Popup.h"

/// The gem shop (gems are shown as bills): a rewarded advert pays 2 gems. Every path that finds the gem balance
/// short opens it. It keeps nothing between openings.
class Shop final : public ComponentT<Shop, Popup> {
public:
    static constexpr std::int32_t kAdvertGems = 2;

    /// Clicks, then asks for an advert whose reward adds kAdvertGems with the toast "+2 Bills!". The reward
    /// pays even if the shop was closed meanwhile.
    void OnClick_RewardGems();
    /// Clicks and switches the shop off, with no animation.
    void OnClick_Close();
};
