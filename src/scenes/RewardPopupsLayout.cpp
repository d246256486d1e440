/*
 * Builds three coin popups: the offer when coins run out, the gift with its two panels, and the
 * rules with their payout table. The offer and the rules are put together with AddPopupCard and
 * AttachPopup, and their builders return the backdrop, which is the object switched on and off.
 * The gift is wired by hand, because its backdrop and card are siblings, and its builder also
 * makes the controller that holds it. The rules' contents are placed from the card's centre with y
 * growing upwards, each position worked out from the one above it.
 */
#include "scenes/RewardPopupsLayout.h"

#include <fmt/format.h>

#include "machine/CoinTags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "rewards/CoinReward.h"
#include "rewards/CoinRewardController.h"
#include "rewards/CoinRules.h"
#include "rewards/NeedyCoin.h"
#include "scenes/ButtonActions.h"
#include "scenes/EconomyCards.h"
#include "scenes/PopupCards.h"
#include "scenes/UiBuilder.h"

using namespace UiBuilder;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec4 kOfferOrange{0.95f, 0.42f, 0.18f, 1.0f};
constexpr glm::vec4 kRulesGreen{0.24f, 0.66f, 0.42f, 1.0f};

constexpr glm::vec2 kGiftCardSize{940, 920};
// The payout table in two columns, so the rules fit the popup area's height.
constexpr glm::vec2 kRulesCardSize{940, 980};
constexpr glm::vec2 kRuleCellSize{450, 124};
// From one cell's centre to the next: 14 units more than a cell's width and 8 more than its
// height, which are the gaps between cells.
constexpr glm::vec2 kRuleCellStep{464, 132};

/// One cell of the payout table: the coin's picture, its name, its bonus and what it pays.
void PayoutCell(Scene& scene, GameObject* card, const RewardPopupsLayout::PayoutRule& rule, glm::vec2 position) {
    GameObject* cell = &EconomyCards::Row(scene, card, rule.tag, position, kRuleCellSize)->gameObject();
    constexpr glm::vec2 picture{-175, 0};
    // A gold size above 0 chooses the plain gold coin and gives its size; the rules with 0 are
    // drawn as a coloured coin of fixed size, with their tint and mark.
    if (rule.goldSize > 0) {
        EconomyCards::GoldCoin(scene, cell, picture, rule.goldSize);
    } else {
        EconomyCards::ColouredCoin(scene, cell, picture, 72, rule.tint, rule.mark);
    }
    const bool hasBonus = *rule.bonus != '\0';
    // Half the spread of the text: with a bonus there are three lines at 38, 0 and -38, without
    // one only two, at 20 and -20, so the text stays centred in the cell.
    const float line = hasBonus ? 38.0f : 20.0f;
    constexpr float kTextX = 45.0f;
    constexpr glm::vec2 kLineSize{340, 44};
    EconomyCards::LeftLabel(scene, cell, "Name", {kTextX, line}, kLineSize, rule.name, 34);
    if (hasBonus) {
        EconomyCards::LeftLabel(scene, cell, "Bonus", {kTextX, 0}, kLineSize, rule.bonus, 28)->color =
            EconomyCards::kSoftWhite;
    }
    // Only a count of one goes without the plural: 1 gives "1 coin", 5 gives "5 coins".
    const std::string pays = fmt::format("{} coin{} \u00B7 {} XP", rule.coins, rule.coins == 1 ? "" : "s", rule.xp);
    EconomyCards::LeftLabel(scene, cell, "Pays", {kTextX, -line}, kLineSize, pays.c_str(), 28)->color =
        EconomyCards::kCoinGold;
}

}  // namespace

// The order is the reading order of the table, two to a row: Coin and Big coin share the first,
// Pink and Purple coin the last. BuildCoinRules counts on four rows when it places what comes
// below.
const std::array<RewardPopupsLayout::PayoutRule, 8> RewardPopupsLayout::kPayoutRules{{
    {CoinTags::kCoin, "Coin", 1, 1, "", 64},
    {CoinTags::kBigCoin, "Big coin", 5, 8, "", 86},
    {CoinTags::kXPCoin, "XP coin", 1, 10, "", 0, EconomyCards::kXPCyan, "XP"},
    {CoinTags::kBlueCoin, "Blue coin", 1, 2, "a 15-coin shower", 0, EconomyCards::kPowerBlue},
    {CoinTags::kGreenCoin, "Green coin", 1, 3, "drops a vehicle", 0, EconomyCards::kPowerGreen},
    {CoinTags::kRedCoin, "Red coin", 1, 4, "drops a big coin", 0, EconomyCards::kPowerRed},
    {CoinTags::kPinkCoin, "Pink coin", 1, 5, "shakes the machine", 0, EconomyCards::kPowerPink},
    {CoinTags::kPurpleCoin, "Purple coin", 1, 6, "raises side walls", 0, EconomyCards::kPowerPurple},
}};

GameObject* RewardPopupsLayout::BuildNeedyCoin(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "NeedyCoin", {880, 860}, kOfferOrange, "OUT OF COINS");
    GameObject* content = &card.card->gameObject();
    EconomyCards::GoldCoin(scene, content, {0, 200}, 200);
    // Left empty here; the popup gets the label as coinText.
    Text* offer = Label(*Element(scene, "CoinText", content, kCentre, {0, -40}, {780, 250}), "", 44);
    Button* watch = PopupCards::PrimaryButton(scene, *card.card, PopupCards::kAdvertBlue, "Watch", IconKind::Play);
    Button* close = PopupCards::CloseCross(scene, *card.card);

    NeedyCoin* popup = PopupCards::AttachPopup<NeedyCoin>(card);
    popup->coinText = offer;
    // The offer opens under a finger tapping the machine: its buttons wait until it has grown in. It closes silently.
    ButtonActions::OnPress(*watch, *popup, &NeedyCoin::WatchAds, ButtonActions::kClicksOnceSettled);
    ButtonActions::OnPress(*close, *popup, &NeedyCoin::Close, ButtonActions::kSilentOnceSettled);
    return card.root;
}

void RewardPopupsLayout::BuildCoinGift(Scene& scene, GameObject* canvas) {
    // The backdrop is the card's sibling, so the card scales in itself.
    CanvasGroup* backdrop = PopupCards::AddBackdrop(scene, canvas, "CoinRewardBackdrop");
    // Both siblings are switched off before the component joins, the order AttachPopup keeps for
    // the other popups.
    backdrop->gameObject().SetActive(false);
    RectTransform* card =
        PopupCards::AddCard(scene, canvas, "CoinReward", kGiftCardSize, PopupCards::kGold, "COIN GIFT");
    GameObject* first = &card->gameObject();
    first->SetActive(false);
    Icon(*Element(scene, "Gift", first, kCentre, {0, 165}, {190, 190}), IconKind::Gift);
    Text* coinText = Label(*Element(scene, "CoinText", first, kCentre, {0, -20}, {820, 140}), "", 96);
    coinText->color = EconomyCards::kCoinGold;
    Label(*Element(scene, "Hint", first, kCentre, {0, -135}, {780, 110}), "Watch a short video to claim your gift.", 44)
        ->color = EconomyCards::kSoftWhite;
    Button* watch = PopupCards::PrimaryButton(scene, *card, PopupCards::kAdvertBlue, "Claim", IconKind::Play);
    Button* close = PopupCards::CloseCross(scene, *card);
    // Inside the header, so that the second panel covers it: a claimed gift is collected, not dropped.
    close->gameObject().GetComponent<RectTransform>()->anchoredPosition = {-90, -85};

    // The second panel is a child of the first card and of the same size, so it scales and closes
    // with it. It is made after the first panel's contents, which it has to cover.
    RectTransform* second =
        PopupCards::AddCard(scene, first, "SecondPanel", kGiftCardSize, PopupCards::kGold, "COIN GIFT");
    // AddCard puts a card at the popup area's offset from its parent's centre. The parent here is
    // a card that already has that offset, so it is cleared, or the panel would be shifted twice.
    second->anchoredPosition = {0, 0};
    second->gameObject().GetComponent<UiImage>()->color.a = 1.0f;  // nothing of the first panel shows through
    GameObject* secondObject = &second->gameObject();
    Icon(*Element(scene, "Coin", secondObject, kCentre, {0, 205}, {140, 140}), IconKind::Coin);
    Text* secondText = Label(*Element(scene, "SecondText", secondObject, kCentre, {0, -20}, {840, 300}), "", 48);
    // Two buttons of 440 at 230 either side of the middle cover 10 to 450 each way: a gap of 20
    // between them and 20 to the edges of the 940 card.
    Button* collect = PopupCards::CardButton(scene, *second, "CollectButton", PopupCards::kCollectGreen, "Collect",
                                             IconKind::None, {-230, 130}, {440, 160});
    Button* twice = PopupCards::CardButton(scene, *second, "DoubleButton", PopupCards::kAdvertBlue, "Double",
                                           IconKind::Play, {230, 130}, {440, 160});

    // The component sits on the card itself, so the card is its popup, while the opacity group it
    // fades is that of the backdrop beside it.
    CoinReward* gift = first->AddComponent<CoinReward>();
    gift->canvasGroup = backdrop;
    gift->popup = first;
    gift->coinText = coinText;
    gift->secondPanel = secondObject;
    gift->secondText = secondText;
    // The gift opens by itself, maybe under a tapping finger: its first panel waits until it has grown in.
    ButtonActions::OnPress(*watch, *gift, &CoinReward::WatchAds, ButtonActions::kClicksOnceSettled);
    ButtonActions::OnPress(*twice, *gift, &CoinReward::DoublePrize, ButtonActions::kClicks);
    // Both end in Close, which clicks.
    ButtonActions::OnPress(*collect, *gift, &CoinReward::Collect);
    ButtonActions::OnPress(*close, *gift, &CoinReward::Close, ButtonActions::kSilentOnceSettled);

    // The controller gets an object of its own, as the gift's card is inactive while closed.
    CoinRewardController* controller = scene.CreateObject("CoinRewardController")->AddComponent<CoinRewardController>();
    controller->popup = gift;
    gift->c = controller;
}

GameObject* RewardPopupsLayout::BuildCoinRules(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "CoinRules", kRulesCardSize, kRulesGreen, "COIN RULES");
    GameObject* content = &card.card->gameObject();
    // The header's lower edge, seen from the card's centre: 490 less the band's 170 is 320. It
    // must follow the header height in PopupCards.
    const float top = kRulesCardSize.y * 0.5f - 170.0f;
    Label(*Element(scene, "Intro", content, kCentre, {0, top - 70}, {880, 120}),
          "Tap to drop a coin. What the pusher shoves over the front edge is yours, what falls off the sides is lost. "
          "A free coin comes every 30 seconds.",
          32)
        ->color = EconomyCards::kSoftWhite;
    // The centre of the first row: 320 less 128 for the intro, less half a cell, gives 130.
    const float firstRow = top - 128.0f - kRuleCellSize.y * 0.5f;
    for (std::size_t i = 0; i < kPayoutRules.size(); ++i) {
        // Even rules go left and odd ones right, half a step from the middle. Rule 5 is in the
        // right column of row 2, at x 232 and y 130 - 2 * 132 = -134.
        const float column = i % 2 == 0 ? -0.5f : 0.5f;
        const float row = static_cast<float>(i / 2);
        PayoutCell(scene, content, kPayoutRules[i], {column * kRuleCellStep.x, firstRow - row * kRuleCellStep.y});
    }
    constexpr float kVehiclesHeight = 100.0f;
    // Three steps lead from the first row to the fourth and half a cell more to its lower edge:
    // 130 - 396 - 62 = -328. The 3 must change if the number of rows does.
    const float tableBottom = firstRow - 3.0f * kRuleCellStep.y - kRuleCellSize.y * 0.5f;
    // Keeps the table's own gap of 8 above the strip, so its centre lies at -328 - 8 - 50 = -386
    // and its lower edge at -436, within the card's -490.
    const float vehiclesY = tableBottom - (kRuleCellStep.y - kRuleCellSize.y) - kVehiclesHeight * 0.5f;
    // One step plus one cell is 914, the width of both columns with their gap, so the strip lines
    // up with the table's outer edges.
    GameObject* vehicles = &EconomyCards::Row(scene, content, "Vehicles", {0, vehiclesY},
                                              {kRuleCellStep.x + kRuleCellSize.x, kVehiclesHeight})
                                ->gameObject();
    EconomyCards::ToyVehicle(scene, vehicles, {-400, 0}, 84);
    EconomyCards::LeftLabel(scene, vehicles, "Name", {60, 0}, {770, 92},
                            "Toy vehicles pay coins and XP (rarer ones pay more) and join your cabinet.", 34);
    Button* close = PopupCards::CloseCross(scene, *card.card);

    CoinRules* rules = PopupCards::AttachPopup<CoinRules>(card);
    // The rules close without a click, as they roll up.
    ButtonActions::OnPress(*close, *rules, &CoinRules::Close);
    return card.root;
}
