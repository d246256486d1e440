#pragma once

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/SingleInstance.h"

class CanvasGroup;
class GameObject;

/// Compares the installed version with the one the backend expects and, when they differ, puts the update
/// prompt over the game for the rest of the run. Kept across the change to the game scene.
class VersionChecker final : public ComponentT<VersionChecker>, public SingleInstance<VersionChecker> {
public:
    static constexpr float kFadeSeconds = 0.35f;

    std::string version;               ///< the installed build's version
    Handle<CanvasGroup> canvasObj;     ///< the update canvas's fade group
    Handle<GameObject> versionCanvas;  ///< the update canvas
    /// The store's listing address up to the application id, which UpdateGame appends.
    std::string storePageAddress;

    void OpenCanvas();
    /// Opens the app's listing in the store; bound to the update button.
    void UpdateGame();

    void RemapReferences(const CloneMap& map) override;

protected:
    void Awake() override;
};
