/*
 * Builds the economy popups on one shared canvas and hands the panels to the UI manager and the
 * out-of-coins offer to the machine; the coin gift is only built, with nothing kept here.
 */
#include "scenes/EconomyScenery.h"

#include "machine/DozerMachine.h"
#include "platform/core/GameObject.h"
#include "scenes/PopupCards.h"
#include "scenes/RewardPopupsLayout.h"
#include "scenes/ShopPopupsLayout.h"
#include "ui/UIManager.h"

void EconomyScenery::Build(Scene& scene, UIManager& ui, DozerMachine& dozer) {
    GameObject* canvas = PopupCards::PopupCanvas(scene);
    ui.panel_coinRules = RewardPopupsLayout::BuildCoinRules(scene, canvas);
    ui.panel_Boosts = ShopPopupsLayout::BuildBoosts(scene, canvas, ui);
    ui.panel_Coins = ShopPopupsLayout::BuildCoinShop(scene, canvas);
    ui.panel_Shop = ShopPopupsLayout::BuildShop(scene, canvas);
    dozer.needyCoin = RewardPopupsLayout::BuildNeedyCoin(scene, canvas);
    RewardPopupsLayout::BuildCoinGift(scene, canvas);
}
