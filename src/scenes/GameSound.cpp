/*
 * Gives the scene's sound cues their audio sources, each holding a clip or a set of clips from the
 * shared sound bank, and hands the pointers to the sound manager and the coin template. The
 * manager must exist before Build runs: without it its cues are left out, and only the template
 * gets its clink. Build appends to the voice lists, so a second call would add voices to those
 * already there.
 */
#include "scenes/GameSound.h"

#include <memory>

#include "machine/Coin.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "ui/SoundManager.h"

namespace {

// Enough voices that a burst of payouts overlaps instead of cutting itself off.
constexpr int kCoinCollectVoices = 4;
constexpr int kVehicleCollectVoices = 2;
constexpr float kMusicVolume = 0.55f;
constexpr float kClinkVolume = 0.5f;
constexpr float kCollectVolume = 0.8f;

AudioSource* Source(GameObject& owner, std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false) {
    AudioSource* source = owner.AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->loop = loop;
    source->SetVolume(volume);
    return source;
}

}  // namespace

void GameSound::Build(Scene& scene, GameObject& coinTemplate) {
    const SoundBank& bank = SoundBank::Shared();
    if (SoundManager* sound = SoundManager::Instance()) {
        GameObject& sources = *scene.CreateObject("Sounds", &sound->gameObject());
        sound->audio_BGMusic = Source(sources, bank.backgroundTune, kMusicVolume, true);
        sound->audio_Button = Source(sources, bank.buttonClick);
        sound->audio_levelUp = Source(sources, bank.levelUp);
        sound->audio_CoinShower = Source(sources, bank.coinShower);
        sound->audio_CoinShake = Source(sources, bank.shakeRumble);
        // Loops like the music, so the motor runs until it is stopped instead of ending with the
        // clip.
        sound->audio_Wall = Source(sources, bank.wallMotor, 1.0f, true);
        for (int i = 0; i < kCoinCollectVoices; ++i) {
            sound->audio_CoinCollect.emplace_back(Source(sources, bank.coinCollect, kCollectVolume));
        }
        for (int i = 0; i < kVehicleCollectVoices; ++i) {
            sound->audio_VehicleCollect.emplace_back(Source(sources, bank.vehicleCollect));
        }
    }
    if (Coin* coin = coinTemplate.GetComponent<Coin>()) {
        // No clip here: the sounds are handed over as variants, the bank's whole set of clinks.
        AudioSource* clink = Source(coinTemplate, nullptr, kClinkVolume);
        clink->variants = bank.coinClinks;
        coin->audio_CoinDrop = clink;
    }
}
