#pragma once

class GiftController;
class LevelManager;
class Scene;
class UIManager;

/// The progression's part of the game scene: the level-completed panel, the blocker and skip-level popups on
/// their own canvas over the HUD, the level-up sign over the interface and the level-up sparks in the machine,
/// wired to the level manager and the HUD.
class LevelScenery {
public:
    static constexpr int kPopupCanvasOrder = 10;  ///< over the HUD's canvas

    static void Build(Scene& scene, LevelManager& levels, UIManager& ui, GiftController& gifts);
};
