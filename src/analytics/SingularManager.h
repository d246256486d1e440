#pragma once

#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/SingleInstance.h"

/// The game's milestone reports, each an event name ending in the product tag. Serves both scenes.
class SingularManager final : public ComponentT<SingularManager>, public SingleInstance<SingularManager> {
public:
    /// `level` is the level just completed (before the rise).
    void LevelCompleted(int level);
    /// A vehicle entered the collection for the first time.
    void CarCollected(int carNo);
    void SpinWheel();
    /// Sends `eventName` followed by "_lanternbay".
    void CustomEvent(std::string_view eventName);

protected:
    void Awake() override;
};
