#pragma once

class Scene;

/// The start-up scene (scene 0): makes the backend manager, kept across scene changes, then opens the game.
class StartupScene {
public:
    static constexpr int kIndex = 0;

    static void Build(Scene& scene);
};
