#include "app/MachinePreview.h"

#include "machine/CoinWallController.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "platform/core/Time.h"

namespace {

// True once, in the first frame of the game scene at or after `at`.
bool Due(std::optional<double>& at) {
    if (!at || Time::time() < *at || !GameManager::Instance()) return false;
    at.reset();
    return true;
}

}  // namespace

void MachinePreview::Update() {
    GameManager* game = GameManager::Instance();
    if (Due(showerAt)) {
        if (DozerMachine* dozer = game->dozer.Get()) dozer->CoinShower();
    }
    if (Due(wallsAt)) {
        if (CoinWallController* walls = game->coinWall.Get()) walls->ActivateWalls();
    }
    if (!showerAt && !wallsAt) SetEnabled(false);
}
