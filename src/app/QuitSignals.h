#pragma once

#include "platform/core/EngineSystem.h"

/// SIGTERM and SIGINT ask the running game to quit, as closing its window does, so that a run ended by either
/// saves, syncs and (headless) prints its summary like any other end. A second signal of the same kind ends the
/// process at once, for a run that will not stop.
class QuitSignals final : public EngineSystem {
public:
    /// Installs the handlers. Before the window opens, so that its library keeps to them.
    static void Install();
    /// Turns a signal received since into the engine's quit request.
    void SampleInput() override;
};
