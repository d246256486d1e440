#pragma once

#include <string>

#include "machine/CoinTags.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class AudioSource;

/// Clinks once, on the coin's first landing, while the sound setting is on; contacts with "Wall" objects do not
/// count.
class Coin final : public ComponentT<Coin> {
public:
    std::string tag_Wall = CoinTags::kWall;
    Handle<AudioSource> audio_CoinDrop;  ///< on the coin itself; may be missing (silent)

    void RemapReferences(const CloneMap& map) override;

protected:
    void OnCollisionEnter(const Collision& collision) override;

private:
    // Removal waits for the end of the frame; later contacts of the same step must stay silent.
    bool armed = true;
};
