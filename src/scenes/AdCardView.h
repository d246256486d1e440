#pragma once

#include "platform/adsdk/AdPresenter.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class Button;
class Scene;
class Slider;
class Text;
class UiImage;

/// The local ad network's full-screen advert on its own canvas, on the advert layer above every other: a backdrop
/// that keeps taps off the game, the advert with a "learn more" button, a countdown bar and a skip button that
/// turns into the close button once the reward is earned. Lives across scene changes, like the adverts.
class AdCardView final : public ComponentT<AdCardView> {
public:
    /// Builds the card, hidden, as a root object of `scene`.
    static AdCardView* Create(Scene& scene);

    void Show(const AdCard& card);
    /// The countdown; 0 means the reward is earned.
    void SetSecondsLeft(float secondsLeft);
    void Hide();

    bool isShown() const;
    /// The countdown is over: the button closes the card with the reward, no longer skips it.
    bool rewardEarned() const { return earned; }
    /// The skip/close button and the advert's own button, for pointer tests and the window.
    Button* closeButton() const;
    Button* advertButton() const;

private:
    void OnCloseClicked();
    void OnAdvertClicked();

    AdCard shown;
    Handle<Text> headline;
    Handle<Text> tagline;
    Handle<Text> countdown;
    Handle<Slider> progress;
    Handle<Button> close;
    Handle<Text> closeCaption;
    Handle<UiImage> closeFace;
    Handle<Button> learnMore;
    bool earned = false;
};
