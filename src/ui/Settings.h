#pragma once

#include <string>

#include "platform/core/Handle.h"
#include "ui/Popup.h"

class GameObject;

/// The settings popup: switches music and sound on and off and stores both choices, and opens the terms page,
/// the privacy page and the game's store listing. The toggles follow the tick marks, which start from the stored
/// flags at the popup's first showing.
class Settings final : public ComponentT<Settings, Popup> {
public:
    Handle<GameObject> musicOnTick;  ///< shown while music is on; visible in the scene's initial layout
    Handle<GameObject> soundOnTick;  ///< shown while sound is on; visible in the scene's initial layout
    std::string terms;               ///< address of the terms page
    std::string privacy;             ///< address of the privacy page
    /// The store's details page up to the application identifier, which is appended to it.
    std::string storePageAddress;

    /// The game's listing: storePageAddress followed by the application identifier.
    std::string StoreListingUrl() const;

    /// Clicks; turns the music off (stopping it) or on (starting it from the beginning), and stores the flag.
    void OnClick_Music();
    /// Turns the sound off silently, or on with the click that confirms it, and stores the flag.
    void OnClick_Sound();
    void Terms();
    void Privacy();
    /// Opens the store listing.
    void RateUs();
    /// Clicks and switches the popup off, with no animation.
    void OnClick_Close();

protected:
    void OnEnable() override;

private:
    bool ticksSet = false;  // the first showing has matched the ticks to the flags
};
