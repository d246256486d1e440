#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CanvasGroup;
class ParticleBurst;
class Text;

/// The level-up sign over the interface: it names the level just reached, pops in with a burst of coins and
/// fades out before the level-up removes it; the sign of a newer level-up replaces it. Its motion runs on real
/// time, like the popups'.
class LevelUpSign final : public ComponentT<LevelUpSign> {
public:
    Handle<Text> caption;
    Handle<ParticleBurst> burst;
    Handle<CanvasGroup> canvasGroup;

    static constexpr float kPopSeconds = 0.45f;
    static constexpr float kFadeStartSeconds = 2.3f;
    static constexpr float kFadeSeconds = 0.5f;

    void RemapReferences(const CloneMap& map) override;

protected:
    void Start() override;
};
