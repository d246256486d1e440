#pragma once

class GiftController;
class Scene;
class UIManager;

/// The collection's part of the game scene, among the popups: the achievements panel with an entry for each
/// achievement of the shipped tables, the vehicle cabinet with a picture of every toy drawn from its own mesh
/// (twelve to a page), and the surprise-gift popup with its locked and open cards. Wired to the HUD's panel fields,
/// with their buttons, and to the gift controller, with the gift button and its lock; build it after the vehicles
/// are dressed and after the HUD.
class CollectionScenery {
public:
    static constexpr int kSlotsPerPage = 12;

    static void Build(Scene& scene, UIManager& ui, GiftController& gifts);
};
