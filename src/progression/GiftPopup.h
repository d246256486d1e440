#pragma once

#include "backend/config/PlayfabSurpriseStages.h"
#include "platform/core/Handle.h"
#include "ui/Popup.h"

class GameObject;
class GiftController;
class Text;

/// The surprise-gift popup: while the gift is locked it says from which level it comes; once a stage is reached
/// it offers the gift, and claiming opens the stage's link in the browser (http and https links only).
class GiftPopup final : public ComponentT<GiftPopup, Popup> {
public:
    Handle<GiftController> giftController;  ///< for the stage list
    Handle<Text> lockedText;                ///< the locked message
    Handle<GameObject> lockedPopup;         ///< the panel shown while locked
    Handle<GameObject> giftPopup;           ///< the panel that offers the gift
    PlayfabSurpriseStages currentSurprise;  ///< what the claim opens; chosen by the gift controller
    bool isLocked = true;                   ///< copied from the gift controller at each opening

    /// Opens the chosen stage's link, then closes.
    void ClaimButton();
    /// Clicks, then closes the popup.
    void Close() override;

protected:
    void OnEnable() override;
};
