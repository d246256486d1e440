#pragma once

#include <functional>

class GiftController;
class Scene;
struct DocumentLinks;

/// The game scene's interface over the machine, laid out as ScreenLayout shares out the screen: the top bar
/// (coins, gems, level badge and bar, the regeneration countdown), the two side columns of round buttons (the
/// advert buttons and the panels' buttons), the settings popup and the two toast channels, wired into UIManager
/// and ToastMessage. Every button has its own slot; a button is built only when its panel exists, and the slot of
/// a missing one stays free, so the columns never shift.
class GameHud {
public:
    /// Build it after the managers and every panel.
    static void Build(Scene& scene, const DocumentLinks& documents);
    /// Builds the button of every panel that UIManager holds and that has no button yet, each in its slot.
    static void BuildPanelButtons(Scene& scene);
    /// The surprise gift's button in its slot, with its lock: a veil over the button (`gifts.lockedObj`) and a
    /// padlock badge (`gifts.lockImage`), both showing until the gift is unlocked. `open` runs on a press.
    /// Call after Build, once the gift's popup exists.
    static void BuildGiftButton(Scene& scene, GiftController& gifts, std::function<void()> open);
};
