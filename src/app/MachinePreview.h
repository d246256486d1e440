#pragma once

#include <optional>

#include "platform/core/Component.h"

/// Starts a coin shower and raises the side walls at given game seconds, as their power coins would, so the
/// machine's bonus actions can be looked at and photographed without playing for them. Nothing is paid.
class MachinePreview final : public ComponentT<MachinePreview> {
public:
    std::optional<double> showerAt;  ///< game seconds after the game scene opened
    std::optional<double> wallsAt;   ///< game seconds after the game scene opened

private:
    void Update() override;

    std::optional<double> sceneOpenedAt;
};
