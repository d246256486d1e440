#pragma once

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CanvasGroup;
class GameObject;

/// A popup panel of the game scene: on activation it comes in front of the other popups, its group fades in and its
/// panel grows from a fifteenth of its size with an out-back overshoot (a popup may change the fade's length and the
/// starting size); it closes at once, with no animation. Both motions run on real time, so a popup opened while the
/// game is paused still shows.
class Popup : public Component {
public:
    Handle<CanvasGroup> canvasGroup;  ///< faded in on activation
    Handle<GameObject> popup;         ///< scaled in on activation

    static constexpr float kFadeSeconds = 0.35f;
    static constexpr float kScaleSeconds = 0.35f;
    static constexpr float kStartScale = 1.0f / 15.0f;

    /// Deactivates the popup; a popup with more to do on closing (a sound, a motion) says so here.
    virtual void Close();
    /// Open, and its entry motion over (by real time). A popup that opens by itself under a tapping finger lets
    /// its buttons wait for this, so a tap meant for the machine does not land on a button as it grows.
    bool IsSettled() const;

protected:
    /// Comes in front of the other popups, then presents itself.
    void OnEnable() override;
    /// The entry motion: the fade and the growth. A popup with a motion of its own replaces it.
    virtual void Present();
    /// Seconds of the fade-in; some popups fade faster or slower.
    virtual float fadeSeconds() const { return kFadeSeconds; }
    /// The panel's scale when the motion starts; some popups grow from nothing.
    virtual float startScale() const { return kStartScale; }

private:
    double openedAt = 0.0;  // real seconds since start-up at the latest activation
};
