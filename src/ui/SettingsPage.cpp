#include "ui/SettingsPage.h"

#include "platform/device/UrlOpener.h"
#include "ui/UIManager.h"

namespace {

// A refused address opens nothing, and the player is not told.
void Open(const std::string& url) { static_cast<void>(UrlOpener::OpenURL(url)); }

}  // namespace

void SettingsPage::TermsOfUse() { Open(termsURL); }
void SettingsPage::PrivacyPolicy() { Open(privacyURL); }
void SettingsPage::RateUs() { Open(rateUsURL); }

void SettingsPage::Sounds() {
    Close();
    if (UIManager* ui = UIManager::Instance()) ui->OnClick_Settings();
}

void SettingsPage::ClosePopup() { Close(); }
