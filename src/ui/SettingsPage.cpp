/*
 * Passes clicks on to LinkOpener or closes the page; Sounds closes it first, then asks UIManager
 * for the settings.
 */
#include "ui/SettingsPage.h"

#include "ui/LinkOpener.h"
#include "ui/UIManager.h"

void SettingsPage::TermsOfUse() { LinkOpener::Open(termsURL); }
void SettingsPage::PrivacyPolicy() { LinkOpener::Open(privacyURL); }
void SettingsPage::RateUs() { LinkOpener::Open(rateUsURL); }

void SettingsPage::Sounds() {
    Close();
    if (UIManager* ui = UIManager::Instance()) ui->OnClick_Settings();
}

void SettingsPage::ClosePopup() { Close(); }
