#pragma once

#include "platform/adsdk/AdPresenter.h"
#include "platform/core/Handle.h"

class AdCardView;

/// Puts the local ad network's adverts on screen through an AdCardView, made in the running scene the first
/// time an advert opens and kept across scene changes.
class AdCardPresenter final : public AdPresenter {
public:
    void Open(const AdCard& card) override;
    void ShowCountdown(float secondsLeft) override;
    void Close() override;

    /// The card on screen, or null before the first advert.
    AdCardView* view() const;

private:
    Handle<AdCardView> card;
};
