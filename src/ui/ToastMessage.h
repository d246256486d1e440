#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SingleInstance.h"

/// Short messages over the game scene. The general channel always shows the newest message; the coin channel
/// shows one coin-streak message at a time.
class ToastMessage final : public ComponentT<ToastMessage>, public SingleInstance<ToastMessage> {
public:
    std::string toastMessage;      ///< the general channel's text
    std::string coinToastMessage;  ///< the coin channel's text
    bool isPlaying = false;        ///< a coin toast is on screen

    /// Shows `text` on the general channel at once.
    void PlayToastMessage(const std::string& text);
    /// Shows `text` on the coin channel, unless a coin toast is already on screen.
    void PlayCoinToastMessage(const std::string& text);

protected:
    void Awake() override;

private:
    Routine EndToast();
    Routine EndCoinToast();
};
