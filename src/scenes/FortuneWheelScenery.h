#pragma once

class Scene;
class UIManager;

/// The fortune wheel's part of the game scene: its popup on a canvas over the HUD, with the wheel of eight prize
/// sectors under a pointer, the free and advert spin buttons (the advert spin metered by a timed button), the
/// result ribbon with its coin burst and the close cross, registered as the HUD's wheel panel.
class FortuneWheelScenery {
public:
    static void Build(Scene& scene, UIManager& ui);
};
