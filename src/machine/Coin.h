#pragma once

#include <string>

#include "machine/CoinTags.h"
#include "platform/core/Component.h"

/// Clinks once, on the coin's first landing; contacts with "Wall" objects do not count.
class Coin final : public ComponentT<Coin> {
public:
    std::string tag_Wall = CoinTags::kWall;

protected:
    void OnCollisionEnter(const Collision& collision) override;

private:
    // Removal waits for the end of the frame; later contacts of the same step must stay silent.
    bool armed = true;
};
