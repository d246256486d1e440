/*
 * Builds the boosts panel, the coin shop and the bills panel, and connects their buttons to the
 * components that do the buying. Each builder follows one pattern: make the card, fill it through
 * the row and tile helpers, attach the popup's component to the card, then bind each button to a
 * method of it. The helpers only draw and return the button, so what a press does is decided in
 * the builder. The exception is the pair of advert boosts, which are bound to the UIManager passed
 * in. Prices and rewards shown as captions are read from the reward classes.
 */
#include "scenes/ShopPopupsLayout.h"

#include <array>
#include <string>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "rewards/Boosts.h"
#include "rewards/CoinShop.h"
#include "rewards/Shop.h"
#include "scenes/ButtonActions.h"
#include "scenes/EconomyCards.h"
#include "scenes/PopupCards.h"
#include "scenes/UiBuilder.h"
#include "ui/UIManager.h"

using namespace UiBuilder;

namespace {

constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec4 kBoostPink{0.86f, 0.30f, 0.52f, 1.0f};
constexpr glm::vec4 kCoinShopGold{0.92f, 0.62f, 0.14f, 1.0f};
constexpr glm::vec4 kBillsGreen{0.18f, 0.62f, 0.46f, 1.0f};

// Seven rows and two headings in the popup area's height.
constexpr glm::vec2 kBoostsCardSize{940, 980};
// The card's height is a fixed budget. Seven rows with a gap each take 672, two headings 88 and
// the extra gap before the second heading 6, together 766 units. They run from 314 down to -452 on
// a card that ends at -490, so another row of 96 would not fit.
constexpr float kBoostRowHeight = 90.0f;
constexpr float kBoostRowGap = 6.0f;
constexpr float kSectionHeight = 44.0f;

enum class BoostPicture { BigCoin, XPCoin, PowerCoin, Shower, Walls, Vehicle };

// Draws the picture 65 units in from the left edge of a row 880 wide. There is no default case, so
// a new BoostPicture needs its own case or its row stays without a picture.
void DrawBoostPicture(Scene& scene, GameObject* row, BoostPicture picture) {
    constexpr glm::vec2 at{-375, 0};
    switch (picture) {
        case BoostPicture::BigCoin:
            EconomyCards::GoldCoin(scene, row, at, 90);
            break;
        case BoostPicture::XPCoin:
            EconomyCards::ColouredCoin(scene, row, at, 80, EconomyCards::kXPCyan, "XP");
            break;
        case BoostPicture::PowerCoin:
            EconomyCards::ColouredCoin(scene, row, at, 80, EconomyCards::kPowerPink, "?");
            break;
        case BoostPicture::Shower:
            for (int i = 0; i < 3; ++i) {
                // Three coins in a shallow V: offsets (-26, 20), (0, -4) and (26, 20) from the
                // picture's centre.
                EconomyCards::GoldCoin(scene, row, at + glm::vec2(-26 + 26 * i, 20 - 24 * (i % 2)), 46);
            }
            break;
        case BoostPicture::Walls:
            // The walls stand 32 units either side and are 18 wide, so their inner faces are 23
            // from the middle and the coin of size 40 fits between them.
            for (const float side : {-1.0f, 1.0f}) {
                Fill(*Element(scene, "Wall", row, kCentre, at + glm::vec2(side * 32, 0), {18, 80}),
                     EconomyCards::kPowerPurple, 8);
            }
            EconomyCards::GoldCoin(scene, row, at, 40);
            break;
        case BoostPicture::Vehicle:
            EconomyCards::ToyVehicle(scene, row, at, 90);
            break;
    }
}

/// A row of the boosts panel: picture, name and what it does, and the button that buys it.
Button* BoostRow(Scene& scene, GameObject* card, const char* name, float y, BoostPicture picture, const char* title,
                 const char* detail, glm::vec4 buttonColor, IconKind buttonIcon, const std::string& caption) {
    RectTransform* rowElement = EconomyCards::Row(scene, card, name, {0, y}, {880, kBoostRowHeight});
    GameObject* row = &rowElement->gameObject();
    DrawBoostPicture(scene, row, picture);
    // Both text lines span x -310 to 190, which starts them just right of a picture 90 wide,
    // ending at -330.
    EconomyCards::LeftLabel(scene, row, "Title", {-60, 20}, {500, 52}, title, 42);
    EconomyCards::LeftLabel(scene, row, "Detail", {-60, -25}, {500, 44}, detail, 30)->color = EconomyCards::kSoftWhite;
    return EconomyCards::PriceButton(scene, row, {310, 0}, buttonColor, buttonIcon, caption.c_str());
}

// A row paid for in gems. The price is only the caption here; the method bound to the returned
// button does the charging.
Button* GemBoostRow(Scene& scene, GameObject* card, const char* name, float y, BoostPicture picture, const char* title,
                    const char* detail, std::int32_t price) {
    return BoostRow(scene, card, name, y, picture, title, detail, EconomyCards::kBuyGreen, IconKind::Gem,
                    fmt::format("{}", price));
}

// Takes no price: the play icon and the word Free stand where the gem and its number would be.
Button* AdvertBoostRow(Scene& scene, GameObject* card, const char* name, float y, BoostPicture picture,
                       const char* title, const char* detail) {
    return BoostRow(scene, card, name, y, picture, title, detail, PopupCards::kAdvertBlue, IconKind::Play, "Free");
}

// The y given is the middle of the heading's line, not its top, as it is for the rows.
void SectionLabel(Scene& scene, GameObject* card, const char* name, float y, const char* text) {
    EconomyCards::LeftLabel(scene, card, name, {0, y}, {880, kSectionHeight}, text, 36)->color =
        EconomyCards::kCoinGold;
}

/// One coin pack: its pile of coins, the amount, and its price button.
Button* PackTile(Scene& scene, GameObject* card, std::size_t pack, std::int32_t coins, std::int32_t price) {
    // Pack 1 is the middle tile: packs 0, 1 and 2 land at x -290, 0 and 290. Tiles 270 wide leave
    // 20 between them and reach 425 from the centre, inside the card's 470. The 1.0 holds the
    // tiles centred for three packs only.
    const float x = (static_cast<float>(pack) - 1.0f) * 290.0f;
    RectTransform* tile = EconomyCards::Row(scene, card, fmt::format("Pack{}", pack).c_str(), {x, 70}, {270, 420});
    GameObject* tileObject = &tile->gameObject();
    // The pile tells the packs apart at a glance: pack 0 shows one coin, pack 2 shows three.
    const int pile = static_cast<int>(pack) + 1;
    for (int i = 0; i < pile; ++i) {
        // Centres the pile on the tile with 50 units between coins. Two coins sit at -25 and 25,
        // three at -50, 0 and 50; each odd one is raised by 14.
        const float offset = (static_cast<float>(i) - static_cast<float>(pile - 1) * 0.5f) * 50.0f;
        EconomyCards::GoldCoin(scene, tileObject, {offset, 125 + 14 * (i % 2)}, 100);
    }
    Text* amount =
        Label(*Element(scene, "Amount", tileObject, kCentre, {0, 10}, {260, 90}), fmt::format("{}", coins), 76);
    amount->color = EconomyCards::kCoinGold;
    Label(*Element(scene, "Unit", tileObject, kCentre, {0, -55}, {260, 50}), "coins", 38);
    return EconomyCards::PriceButton(scene, tileObject, {0, -150}, EconomyCards::kBuyGreen, IconKind::Gem,
                                     fmt::format("{}", price).c_str());
}

}  // namespace

GameObject* ShopPopupsLayout::BuildBoosts(Scene& scene, GameObject* canvas, UIManager& ui) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "Boosts", kBoostsCardSize, kBoostPink, "BOOSTS");
    GameObject* content = &card.card->gameObject();
    // Down from under the header: a heading, its rows, the next heading, its rows.
    float y = kBoostsCardSize.y * 0.5f - 170.0f - kBoostRowGap;
    // Here y is the lower edge of what has been placed so far. A heading starts right at it, with
    // no gap of its own, and moves it down by the heading's height.
    const auto heading = [&](const char* name, const char* text) {
        SectionLabel(scene, content, name, y - kSectionHeight * 0.5f, text);
        y -= kSectionHeight;
    };
    // Takes the gap and the row's height off y and returns the new row's centre. After the first
    // heading y is 270, so the first call leaves 174 and returns 219, the second leaves 78 and
    // returns 123. Every call uses up a slot, so call it exactly once per row and in the order the
    // rows are to appear.
    const auto next = [&] {
        y -= kBoostRowGap + kBoostRowHeight;
        return y + kBoostRowHeight * 0.5f;
    };
    heading("FreeSection", "Free with a short video");
    // The worth quoted in the detail lines is plain text, unlike the prices below. The giant
    // coin's line appears in two rows, so a change has to be made in both.
    Button* giantAdvert = AdvertBoostRow(scene, content, "GiantCoinAdvert", next(), BoostPicture::BigCoin, "Giant coin",
                                         "Worth 5 coins and 8 XP");
    Button* xpAdvert =
        AdvertBoostRow(scene, content, "XPCoinAdvert", next(), BoostPicture::XPCoin, "XP coin", "10 XP for your level");
    // Sets the second heading apart from the row above it, since headings add no gap themselves.
    y -= kBoostRowGap;
    heading("BillsSection", "With bills");
    Button* randomCoin = GemBoostRow(scene, content, "RandomCoin", next(), BoostPicture::PowerCoin, "Power coin",
                                     "A random power coin", Boosts::randomCoinPrice);
    Button* giantCoin = GemBoostRow(scene, content, "GiantCoin", next(), BoostPicture::BigCoin, "Giant coin",
                                    "Worth 5 coins and 8 XP", Boosts::bigCoinPrice);
    Button* shower = GemBoostRow(scene, content, "CoinShower", next(), BoostPicture::Shower, "Coin shower",
                                 "15 free coins rain down", Boosts::coinShowerPrice);
    Button* walls = GemBoostRow(scene, content, "CoinWall", next(), BoostPicture::Walls, "Coin wall",
                                "Walls close the sides", Boosts::coinWallPrice);
    // Last, so that hiding it once the collection is nearly full leaves no gap between rows.
    Button* vehicle = GemBoostRow(scene, content, "RandomVehicle", next(), BoostPicture::Vehicle, "Toy vehicle",
                                  "A random toy vehicle", Boosts::randomVehiclePrice);
    Button* close = PopupCards::CloseCross(scene, *card.card);

    Boosts* boosts = PopupCards::AttachPopup<Boosts>(card);
    // The button's parent is the row, so hiding it takes the picture and the text along with the
    // button.
    boosts->randomCar = vehicle->transform().parent();
    ButtonActions::OnPress(*randomCoin, *boosts, &Boosts::OnClick_RandomCoin);
    ButtonActions::OnPress(*giantCoin, *boosts, &Boosts::OnClick_GiantCoin);
    ButtonActions::OnPress(*shower, *boosts, &Boosts::OnClick_CoinShower);
    ButtonActions::OnPress(*walls, *boosts, &Boosts::OnClick_CoinWall);
    ButtonActions::OnPress(*vehicle, *boosts, &Boosts::OnClick_RandomVehicle);
    ButtonActions::OnPress(*close, *boosts, &Boosts::OnClick_Close);
    // The advert boosts are the HUD's: their reward closes this panel.
    ButtonActions::OnPress(*giantAdvert, ui, &UIManager::OnClick_GiantCoin);
    ButtonActions::OnPress(*xpAdvert, ui, &UIManager::OnClick_XPCoin);
    return card.root;
}

GameObject* ShopPopupsLayout::BuildCoinShop(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "CoinShop", {940, 960}, kCoinShopGold, "COIN SHOP");
    GameObject* content = &card.card->gameObject();
    // Attached before the tiles are made, because the loop below reads the packs' amounts and
    // prices from this instance.
    CoinShop* shop = PopupCards::AttachPopup<CoinShop>(card);
    // Indexed by pack like coinRewards and coinPrices, so all three must keep the same order, or a
    // tile would show one pack and buy another. Should kPackCount grow, the missing entries would
    // be null member pointers and compile silently.
    constexpr std::array<void (CoinShop::*)(), CoinShop::kPackCount> kBuy{
        &CoinShop::OnClick_20Coins, &CoinShop::OnClick_50Coins, &CoinShop::OnClick_100Coins};
    for (std::size_t pack = 0; pack < CoinShop::kPackCount; ++pack) {
        Button* buy = PackTile(scene, content, pack, shop->coinRewards[pack], shop->coinPrices[pack]);
        ButtonActions::OnPress(*buy, *shop, kBuy[pack]);
    }
    // The hint and the button below take the amount from the same constant, so they cannot
    // disagree.
    Label(*Element(scene, "AdvertHint", content, kCentre, {0, -205}, {860, 60}),
          fmt::format("Or watch a short video for {} coins", CoinShop::kAdvertCoins), 40)
        ->color = EconomyCards::kSoftWhite;
    Button* advert =
        PopupCards::PrimaryButton(scene, *card.card, PopupCards::kAdvertBlue,
                                  fmt::format("+{} coins", CoinShop::kAdvertCoins).c_str(), IconKind::Play);
    Button* close = PopupCards::CloseCross(scene, *card.card);
    ButtonActions::OnPress(*advert, *shop, &CoinShop::OnClick_RewardVideoCoins);
    ButtonActions::OnPress(*close, *shop, &CoinShop::OnClick_Close);
    return card.root;
}

GameObject* ShopPopupsLayout::BuildShop(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "Shop", {880, 900}, kBillsGreen, "BILLS");
    GameObject* content = &card.card->gameObject();
    Icon(*Element(scene, "Gem", content, kCentre, {0, 160}, {190, 190}), IconKind::Gem);
    Label(*Element(scene, "Info", content, kCentre, {0, -60}, {800, 200}),
          fmt::format("Bills buy boosts and coin packs. Watch a short video to earn {} bills.", Shop::kAdvertGems), 46);
    Button* advert = PopupCards::PrimaryButton(scene, *card.card, PopupCards::kAdvertBlue,
                                               fmt::format("+{} Bills", Shop::kAdvertGems).c_str(), IconKind::Play);
    Button* close = PopupCards::CloseCross(scene, *card.card);
    // Can come after the content here, since the texts above need only the static kAdvertGems and
    // nothing from the instance.
    Shop* shop = PopupCards::AttachPopup<Shop>(card);
    ButtonActions::OnPress(*advert, *shop, &Shop::OnClick_RewardGems);
    ButtonActions::OnPress(*close, *shop, &Shop::OnClick_Close);
    return card.root;
}
