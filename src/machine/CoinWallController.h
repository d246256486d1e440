#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

class CoinWall;

/// Raises all side walls at once.
class CoinWallController final : public ComponentT<CoinWallController> {
public:
    std::vector<Handle<CoinWall>> all_CoinWalls;  ///< in order

    void ActivateWalls();
};
