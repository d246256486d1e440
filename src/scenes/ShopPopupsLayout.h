#pragma once

class GameObject;
class Scene;
class UIManager;

/// The panels where the player spends, on the shared popup card, each built closed: the boosts with a price on
/// each button and the two advert boosts of the HUD, the coin shop's three packs and its advert, and the gem
/// shop (gems are shown as bills) with its advert.
class ShopPopupsLayout {
public:
    /// The advert boosts run the HUD's own advert buttons.
    static GameObject* BuildBoosts(Scene& scene, GameObject* canvas, UIManager& ui);
    static GameObject* BuildCoinShop(Scene& scene, GameObject* canvas);
    static GameObject* BuildShop(Scene& scene, GameObject* canvas);
};
