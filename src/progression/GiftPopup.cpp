#include "progression/GiftPopup.h"

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/Text.h"
#include "progression/GiftController.h"
#include "ui/SoundManager.h"

void GiftPopup::OnEnable() {
    GameObject* locked = lockedPopup.Get();
    GameObject* offer = giftPopup.Get();
    if (locked) locked->SetActive(false);
    if (offer) offer->SetActive(false);
    // The panel shown is the one that scales in.
    popup = isLocked ? lockedPopup : giftPopup;
    if (GameObject* shown = popup.Get()) shown->SetActive(true);
    Popup::OnEnable();
    if (!isLocked) return;
    Text* message = lockedText.Get();
    if (!message) return;
    const GiftController* gifts = giftController.Get();
    if (gifts && !gifts->allSurprises.empty()) {
        message->text =
            fmt::format("Your surprise gift is available after \nLEVEL {}", gifts->allSurprises.front().level);
    } else {
        // No stage is configured, so there is no level to name.
        message->text = "Your surprise gift is not available yet";
    }
}

void GiftPopup::ClaimButton() {
    // The link comes from the remote configuration: the opener refuses anything but http and https, and says so
    // in the log.
    static_cast<void>(UrlOpener::OpenURL(currentSurprise.url));
    Close();
}

void GiftPopup::Close() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
    Popup::Close();
}
