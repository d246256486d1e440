/*
 * The tick objects hold the on/off state while the popup is in use: a toggle reads its tick, flips
 * it, writes 1 or 0 to DataManager and then calls the matching update. The stored flags are read
 * back only at the first showing. A manager or tick that is absent is passed over, and the
 * remaining steps still run.
 */
#include "ui/Settings.h"

#include "persistence/DataManager.h"
#include "platform/core/GameObject.h"
#include "platform/device/ApplicationId.h"
#include "ui/LinkOpener.h"
#include "ui/SoundManager.h"

namespace {

bool IsShowing(const Handle<GameObject>& tick) {
    const GameObject* object = tick.Get();
    return object && object->activeSelf();
}

void Show(const Handle<GameObject>& tick, bool show) {
    if (GameObject* object = tick.Get()) object->SetActive(show);
}

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayButtonSound();
}

}  // namespace

std::string Settings::StoreListingUrl() const { return storePageAddress + ApplicationId::Get(); }

void Settings::OnEnable() {
    Popup::OnEnable();
    // The base call stays above this return, since each showing has to come to the front and play
    // its entry motion; only the matching of ticks happens once.
    if (ticksSet) return;
    ticksSet = true;
    if (const DataManager* data = DataManager::Instance()) {
        // The ticks start visible, so only a flag of 0 needs any work.
        if (data->musicValue == 0) Show(musicOnTick, false);
        if (data->soundValue == 0) Show(soundOnTick, false);
    }
}

void Settings::OnClick_Music() {
    PlayButtonSound();
    DataManager* data = DataManager::Instance();
    SoundManager* sound = SoundManager::Instance();
    // Read before the tick changes, as everything below follows from this one value.
    const bool turnOn = !IsShowing(musicOnTick);
    Show(musicOnTick, turnOn);
    if (data) data->musicValue = turnOn ? 1 : 0;
    if (sound) {
        if (turnOn) {
            sound->PlayeBGMusic();
        } else {
            sound->StopBGMusic();
        }
    }
    if (data) data->UpdateMusicValue();
}

// The flag changes before the click, so the click is heard only when sound comes on.
void Settings::OnClick_Sound() {
    DataManager* data = DataManager::Instance();
    const bool turnOn = !IsShowing(soundOnTick);
    Show(soundOnTick, turnOn);
    if (data) data->soundValue = turnOn ? 1 : 0;
    if (turnOn) PlayButtonSound();
    if (data) data->UpdateSoundValue();
}

void Settings::Terms() {
    PlayButtonSound();
    LinkOpener::Open(terms);
}

void Settings::Privacy() {
    PlayButtonSound();
    LinkOpener::Open(privacy);
}

void Settings::RateUs() {
    PlayButtonSound();
    LinkOpener::Open(StoreListingUrl());
}

void Settings::OnClick_Close() {
    PlayButtonSound();
    Close();
}
