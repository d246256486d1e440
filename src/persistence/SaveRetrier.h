#pragma once

#include <string_view>

#include "platform/core/Component.h"

/// Keeps what the disk refused: while a preference write or the data file is held back, tries again every
/// second of real time (so a paused game still saves) until the disk takes it, and tells the player once that
/// progress cannot be saved when the disk is full. A later spell is told again.
class SaveRetrier final : public ComponentT<SaveRetrier> {
public:
    static constexpr float kRetrySeconds = 1.0f;
    static constexpr std::string_view kDiskFullToast = "Progress cannot be saved: the disk is full";

protected:
    void Update() override;

private:
    float sinceRetry = 0.0f;
    bool told = false;
};
