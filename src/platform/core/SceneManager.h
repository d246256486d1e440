#pragma once

/// Scene loading by index through the current engine.
class SceneManager {
public:
    /// Loads the scene at the end of this frame: every object not kept across loads is removed, then the
    /// scene's builder runs.
    static void LoadScene(int index);
    static int activeSceneIndex();
};
