#pragma once

#include <string>

#include "ui/Popup.h"

/// The plainer settings page: it opens the two documents and the rating page. Its fade is longer than the other
/// popups' and its panel grows from nothing.
class SettingsPage final : public ComponentT<SettingsPage, Popup> {
public:
    std::string termsURL;
    std::string privacyURL;
    std::string rateUsURL;

    static constexpr float kPageFadeSeconds = 0.5f;

    /// Opens termsURL, without a click.
    void TermsOfUse();
    /// Opens privacyURL, without a click.
    void PrivacyPolicy();
    /// Opens rateUsURL, without a click.
    void RateUs();
    /// Switches the page off and opens the settings popup, where the sound is switched.
    void Sounds();
    void ClosePopup();

protected:
    float fadeSeconds() const override { return kPageFadeSeconds; }
    float startScale() const override { return 0.0f; }
};
