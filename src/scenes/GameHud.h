#pragma once

class Scene;
struct DocumentLinks;

/// The game scene's interface over the machine: the top bar (coins, gems, level badge and bar, the regeneration
/// countdown), the panel buttons down the sides, the three advert buttons, the settings popup and the two toast
/// channels, wired into UIManager and ToastMessage. Build it after the managers and every panel: a button whose
/// panel does not exist stays hidden, and the buttons that show close up.
class GameHud {
public:
    static void Build(Scene& scene, const DocumentLinks& documents);
};
