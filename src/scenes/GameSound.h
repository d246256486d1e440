#pragma once

class GameObject;
class Scene;

/// The game scene's sound sources, with the synthesized clips: the sound manager's cues and music, and the
/// landing clink on the normal coin template. Coins copied before the build stay silent when they land.
class GameSound {
public:
    static void Build(Scene& scene, GameObject& coinTemplate);
};
