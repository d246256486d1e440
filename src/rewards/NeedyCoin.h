#pragma once

#include <cstdint>

#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"
#include "ui/Popup.h"

class Text;

/// The out-of-coins offer: a tap on the playfield with an empty wallet opens it, and a rewarded advert pays the
/// coins it offers. The amount lasts while the game scene lives: closing without watching keeps it for the next
/// showing, a payment draws a new one. Its fade is a little quicker than the other popups'.
class NeedyCoin final : public ComponentT<NeedyCoin, Popup>, public SingleInstance<NeedyCoin> {
public:
    /// Bounds of the offered amount, the upper one excluded; replaced at the first showing by the remote settings.
    std::int32_t minCoin = 10;
    std::int32_t maxCoin = 31;
    std::int32_t amount = 0;  ///< the coins on offer
    Handle<Text> coinText;    ///< the offer, with the amount

    static constexpr float kOfferFadeSeconds = 0.3f;

    /// Asks for an advert whose reward pays `amount` with a toast, draws the next offer and closes. Close
    /// switches the offer off with no click and no motion.
    void WatchAds();

protected:
    void Awake() override;
    void OnEnable() override;
    float fadeSeconds() const override { return kOfferFadeSeconds; }

private:
    void ShowOffer();
    void DrawAmount();
    void PayOffer();

    bool amountDrawn = false;  // the first showing took the bounds and drew the first amount
};
