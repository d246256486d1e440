#pragma once

class Scene;

/// The start-up scene until the game's own scenes exist: a small cabinet (glossy floor, acrylic side walls, a
/// back panel with bulbs, the pusher), a bed of coins, a toy car, and a rain of coins that fall and settle.
class DemoScene {
public:
    static void Build(Scene& scene);
};
