#pragma once

class GiftController;
class LevelManager;
class Scene;
class UIManager;

/// The progression's part of the game scene: the level-completed panel, the blocker and skip-level popups on
/// the popup canvas, the level-up sign on its own layer under the popups and the level-up sparks in the machine,
/// wired to the level manager and the HUD.
class LevelScenery {
public:
    static void Build(Scene& scene, LevelManager& levels, UIManager& ui, GiftController& gifts);
};
