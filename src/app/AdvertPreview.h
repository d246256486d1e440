#pragma once

#include <optional>

#include "platform/core/Component.h"

/// Opens a rewarded advert a given number of game seconds after the game scene opened (or with the first advert
/// ready after that), so the advert card can be looked at and photographed without tapping the HUD. The preview
/// pays nothing.
class AdvertPreview final : public ComponentT<AdvertPreview> {
public:
    double atSeconds = 0.0;  ///< game seconds after the game scene opened, as --at counts

private:
    void Update() override;

    std::optional<double> sceneOpenedAt;
};
