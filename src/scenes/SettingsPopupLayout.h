#pragma once

class GameObject;
class Scene;
class Settings;
struct DocumentLinks;

/// The settings popup on the shared popup card: the music and sound toggles with their ticks, the two documents,
/// the rating page and the close cross. Built closed.
class SettingsPopupLayout {
public:
    static Settings* Build(Scene& scene, GameObject* canvas, const DocumentLinks& documents);
};
