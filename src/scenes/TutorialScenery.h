#pragma once

class Scene;

/// The tutorial of the game scene: a tapping hand with its hint, "Tap to drop coins!", over the middle of the
/// playfield in the centre band, on its own layer; it lets every press through to the machine.
class TutorialScenery {
public:
    static void Build(Scene& scene);
};
