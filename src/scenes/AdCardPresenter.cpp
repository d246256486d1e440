/*
 * Forwards each advert step to one card view, which Open builds while the handle is empty;
 * countdown and close do nothing without a card.
 */
#include "scenes/AdCardPresenter.h"

#include "platform/core/Engine.h"
#include "scenes/AdCardView.h"

void AdCardPresenter::Open(const AdCard& advert) {
    if (!card) card = AdCardView::Create(Engine::Current().scene());
    card->Show(advert);
}

void AdCardPresenter::ShowCountdown(float secondsLeft) {
    if (AdCardView* shown = card.Get()) shown->SetSecondsLeft(secondsLeft);
}

void AdCardPresenter::Close() {
    if (AdCardView* shown = card.Get()) shown->Hide();
}

AdCardView* AdCardPresenter::view() const { return card.Get(); }
