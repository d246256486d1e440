#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class GameObject;

/// What the start-up scene shows when the login, the balances or the level could not be had: a message and a
/// button that logs in again. Nothing is paid at start-up, so a retry cannot pay twice.
class StartupFailurePanel final : public ComponentT<StartupFailurePanel> {
public:
    Handle<GameObject> panel;  ///< the message and its retry button

    /// Bound to the retry button.
    void TryAgain();

    void RemapReferences(const CloneMap& map) override { panel = map.Remap(panel); }

protected:
    void Update() override;
};
