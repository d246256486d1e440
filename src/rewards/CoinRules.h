#pragma once

#include "ui/Popup.h"

/// The coin rules popup: how the machine pays, laid out by the scene. Unlike the other popups it unrolls
/// vertically as it opens and rolls up again as it closes, switching itself off once faded.
class CoinRules final : public ComponentT<CoinRules, Popup> {
public:
    static constexpr float kOpenSeconds = 0.3f;
    static constexpr float kRollUpSeconds = 0.3f;
    /// A little longer than the roll-up, so the panel is flat before it goes.
    static constexpr float kCloseFadeSeconds = 0.31f;

    /// Rolls the panel up and fades out, then switches the popup off; no click.
    void Close() override;

protected:
    void Present() override;
};
