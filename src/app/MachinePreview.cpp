/*
 * Fires each requested bonus action once, timed from the first update that finds a game manager,
 * and switches itself off when none is left.
 */
#include "app/MachinePreview.h"

#include "machine/CoinWallController.h"
#include "machine/DozerMachine.h"
#include "machine/GameManager.h"
#include "platform/core/Time.h"

void MachinePreview::Update() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (!sceneOpenedAt) sceneOpenedAt = Time::time();
    const double sinceOpened = Time::time() - *sceneOpenedAt;
    // True once, in the first frame at or after `at`.
    const auto due = [sinceOpened](std::optional<double>& at) {
        // Opened at 4.0 with `at` 3.0, it fires in the first frame from game second 7.0 on;
        // clearing `at` prevents a repeat.
        if (!at || sinceOpened < *at) return false;
        at.reset();
        return true;
    };
    if (due(showerAt)) {
        if (DozerMachine* dozer = game->dozer.Get()) dozer->CoinShower();
    }
    if (due(wallsAt)) {
        if (CoinWallController* walls = game->coinWall.Get()) walls->ActivateWalls();
    }
    if (!showerAt && !wallsAt) SetEnabled(false);
}
