#pragma once

#include "platform/core/Component.h"

/// Opens a rewarded advert at a given game second (or with the first advert ready after it), so the advert
/// card can be looked at and photographed without the HUD. The preview pays nothing.
class AdvertPreview final : public ComponentT<AdvertPreview> {
public:
    double atSeconds = 0.0;  ///< game time

private:
    void Update() override;
};
