/*
 * Passes one request to each listed wall whose handle still resolves.
 */
#include "machine/CoinWallController.h"

#include "machine/CoinWall.h"

void CoinWallController::ActivateWalls() {
    for (const Handle<CoinWall>& wall : all_CoinWalls) {
        if (CoinWall* coinWall = wall.Get()) coinWall->StartWall();
    }
}
