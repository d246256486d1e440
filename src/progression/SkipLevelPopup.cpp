/*
 * On enabling, turns off the advert button when level is 400 or more; at 399 it is left alone.
 */
#include "progression/SkipLevelPopup.h"

#include "platform/ui/Button.h"

void SkipLevelPopup::OnEnable() {
    Popup::OnEnable();
    if (level < kNoAdSkipFromLevel) return;
    if (Button* button = skipWithAdsButton.Get()) button->interactable = false;
}
