#include "machine/Coin.h"

#include "persistence/DataManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"

void Coin::RemapReferences(const CloneMap& map) { audio_CoinDrop = map.Remap(audio_CoinDrop); }

void Coin::OnCollisionEnter(const Collision& collision) {
    if (!armed) return;
    if (collision.gameObject && collision.gameObject->CompareTag(tag_Wall)) return;
    armed = false;
    const DataManager* data = DataManager::Instance();
    if (data && data->soundValue == 1) {
        if (AudioSource* drop = audio_CoinDrop.Get()) drop->Play();
    }
    // Disarmed even when silent, so switching sound on later does not make old coins clink.
    Destroy(this);
}
