#pragma once

#include <vector>

#include "backend/config/PlayfabSurpriseStages.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

class GameObject;
class GiftPopup;

/// The surprise gift's lock: locked until the player's level reaches one of the configured stages.
class GiftController final : public ComponentT<GiftController>, public SingleInstance<GiftController> {
public:
    Handle<GameObject> lockedObj;  ///< the lock visual on the gift button, hidden once a stage is reached
    bool isLocked = true;          ///< locked until the first check finds a reached stage
    Handle<GiftPopup> giftPopup;   ///< the popup; told the chosen stage and the lock state
    std::vector<PlayfabSurpriseStages> allSurprises;  ///< the configured stages, copied shortly after start
    Handle<GameObject> lockImage;                     ///< the lock icon, shown exactly while locked

    static constexpr float kStagesCopyDelaySeconds = 0.5f;

    /// Unlocks the gift at the first stage whose level the player has reached, and chooses that stage.
    void CheckStatus();
    /// The gift button: opens the popup, locked or offering the gift.
    void OpenGiftPopup();
    void SetLockIcon();

protected:
    void Awake() override;
    void Start() override;

private:
    Routine CopyStagesAndCheck();
};
