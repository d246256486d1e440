#pragma once

class DozerMachine;
class Scene;
class UIManager;

/// The economy's part of the game scene, on the popup canvas (under the toasts, so a purchase's toast reads over
/// the shop that stays open): the out-of-coins offer, given to the machine; the periodic coin gift with its
/// timer; and the coin rules, boosts, coin shop and gem shop, given to the HUD's buttons. Build it before the HUD,
/// which shows a panel's button only when the panel exists.
class EconomyScenery {
public:
    static void Build(Scene& scene, UIManager& ui, DozerMachine& dozer);
};
