#include "scenes/FortuneWheelScenery.h"

#include <array>
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <glm/trigonometric.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/PieSlice.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "rewards/FortuneWheelManager.h"
#include "scenes/ButtonActions.h"
#include "scenes/PopupCards.h"
#include "scenes/TimedButtonLock.h"
#include "scenes/UiBuilder.h"
#include "ui/UIManager.h"

namespace {

using namespace UiBuilder;

/// One sector of the wheel, in wheel order. Half the draws pay 50 to 100 coins; one in eight passes; the two top
/// prizes together come up one spin in sixteen. A spin pays about 120 coins on average: four minutes of the
/// coin regeneration, worth an advert.
struct Prize {
    TypeRewardSpin type;
    float coins;
    float weight;
    glm::vec4 face;
    glm::vec4 text;
};

constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kNavyText{0.14f, 0.10f, 0.34f, 1.0f};
constexpr std::array<Prize, 8> kPrizes{{
    {TypeRewardSpin::Gold, 50, 24, {0.93f, 0.26f, 0.33f, 1.0f}, kWhite},
    {TypeRewardSpin::Gold, 500, 4, {0.55f, 0.30f, 0.86f, 1.0f}, kWhite},
    {TypeRewardSpin::Gold, 100, 22, {1.0f, 0.55f, 0.15f, 1.0f}, kWhite},
    {TypeRewardSpin::Pass, 0, 12, {0.17f, 0.15f, 0.36f, 1.0f}, {0.80f, 0.82f, 0.95f, 1.0f}},
    {TypeRewardSpin::Gold, 150, 16, {0.20f, 0.70f, 0.38f, 1.0f}, kWhite},
    {TypeRewardSpin::Gold, 1000, 2, {1.0f, 0.80f, 0.26f, 1.0f}, kNavyText},
    {TypeRewardSpin::Gold, 75, 14, {0.22f, 0.50f, 1.0f, 1.0f}, kWhite},
    {TypeRewardSpin::Gold, 250, 6, {0.95f, 0.35f, 0.62f, 1.0f}, kWhite},
}};

// Five spins an advert each, then three hours' rest.
constexpr TimedButtonLimits kAdvertSpinLimits{"PaidTurnButton", 5, 3, TimeType::Hours};

constexpr glm::vec2 kCentre{0.5f, 0.5f};
// As tall as the popup area allows, with the close cross reaching over the card's top.
constexpr glm::vec2 kCardSize{940, 980};
constexpr glm::vec4 kHeaderPurple{0.70f, 0.35f, 0.95f, 1.0f};
constexpr glm::vec4 kRimGold{1.0f, 0.78f, 0.24f, 1.0f};
constexpr glm::vec4 kRimShade{0.72f, 0.48f, 0.10f, 1.0f};
constexpr glm::vec4 kBulbWarm{1.0f, 0.96f, 0.78f, 1.0f};
constexpr glm::vec4 kBulbOrange{1.0f, 0.55f, 0.20f, 1.0f};

// In card units from the card's centre: the wheel between the header and the spin buttons, the result ribbon
// over the wheel's lower half, so the winning sector at the top stays in sight.
constexpr float kWheelY = -5.0f;
constexpr float kWheelDiameter = 640.0f;
constexpr float kRimWidth = 30.0f;
constexpr float kFaceDiameter = 612.0f;  // under the rim, which hides the face's unsmoothed edge
constexpr float kLabelRadius = 218.0f;
constexpr int kBulbs = 16;
constexpr float kHubSize = 130.0f;
constexpr float kPointerSize = 88.0f;
constexpr float kButtonsY = -400.0f;
constexpr float kButtonX = 220.0f;
constexpr glm::vec2 kButtonSize{410, 124};
constexpr float kResultY = kWheelY - 160.0f;
constexpr glm::vec2 kResultSize{840, 230};

// Sector k's middle lies at this angle from the wheel's top, counter-clockwise: turned by its rest angle, the wheel
// brings it under the pointer.
float MiddleDegrees(std::size_t k, std::size_t n) { return -FortuneWheelManager::RestAngle(k, n); }

glm::vec2 AtAngle(float degreesFromTop, float radius) {
    const float radians = glm::radians(degreesFromTop);
    return radius * glm::vec2(-std::sin(radians), std::cos(radians));
}

void Turn(RectTransform& element, float degrees) { element.transform().SetLocalEulerAngles({0.0f, 0.0f, degrees}); }

void BuildSectorFace(Scene& scene, GameObject* wheel, std::size_t k, const Prize& prize) {
    const float step = 360.0f / static_cast<float>(kPrizes.size());
    const float middle = MiddleDegrees(k, kPrizes.size());
    PieSlice* face =
        Element(scene, "Face", wheel, kCentre, {0, 0}, glm::vec2(kFaceDiameter))->gameObject().AddComponent<PieSlice>();
    // Angles from the top, counter-clockwise, are the slice's from the right less 90 degrees.
    face->startDegrees = 90.0f + middle - step * 0.5f;
    face->sweepDegrees = step;
    face->color = prize.face;
}

GameObject* BuildSectorLabel(Scene& scene, GameObject* wheel, std::size_t k, const Prize& prize) {
    const float middle = MiddleDegrees(k, kPrizes.size());
    RectTransform* label =
        Element(scene, ("Prize" + std::to_string(k)).c_str(), wheel, kCentre, AtAngle(middle, kLabelRadius), {180, 90});
    Turn(*label, middle);
    const bool pass = prize.type == TypeRewardSpin::Pass;
    Text* value = Label(*label, pass ? "PASS" : fmt::format("{}", prize.coins), pass ? 52.0f : 60.0f);
    value->color = prize.text;
    value->wrap = false;
    value->shadowOffset = {3.0f, -4.0f};
    if (!pass) Icon(*Element(scene, "Coin", &label->gameObject(), kCentre, {0, -80}, {58, 58}), IconKind::Coin);
    return &label->gameObject();
}

void BuildDivider(Scene& scene, GameObject* wheel, float degreesFromTop) {
    const float length = kFaceDiameter * 0.5f;
    RectTransform* divider =
        Element(scene, "Divider", wheel, kCentre, AtAngle(degreesFromTop, length * 0.5f), {10, length});
    Fill(*divider, kRimGold, 5.0f);
    Turn(*divider, degreesFromTop);
}

// The gold rim with its bulbs, over the faces' edges, and the hub over the dividers' inner ends.
void BuildRimAndHub(Scene& scene, GameObject* wheel) {
    Fill(*Cover(scene, "RimShade", wheel), kRimShade, kWheelDiameter * 0.5f)->outlineWidth = kRimWidth + 5.0f;
    Fill(*Element(scene, "Rim", wheel, kCentre, {0, 0}, glm::vec2(kWheelDiameter - 6.0f)), kRimGold,
         kWheelDiameter * 0.5f)
        ->outlineWidth = kRimWidth - 5.0f;
    for (int bulb = 0; bulb < kBulbs; ++bulb) {
        const float degrees = 360.0f * static_cast<float>(bulb) / kBulbs;
        RectTransform* light = Element(scene, "Bulb", wheel, kCentre,
                                       AtAngle(degrees, (kWheelDiameter - kRimWidth) * 0.5f - 1.0f), {18, 18});
        Icon(*light, IconKind::Circle, bulb % 2 == 0 ? kBulbWarm : kBulbOrange);
    }
    RectTransform* hub = Element(scene, "Hub", wheel, kCentre, {0, 0}, glm::vec2(kHubSize));
    Icon(*hub, IconKind::Circle, kRimGold);
    Icon(*Element(scene, "HubInner", &hub->gameObject(), kCentre, {0, 0}, glm::vec2(kHubSize - 30.0f)),
         IconKind::Circle, kHeaderPurple);
    Icon(*Element(scene, "HubCoin", &hub->gameObject(), kCentre, {0, 0}, glm::vec2(kHubSize * 0.57f)), IconKind::Coin);
}

GameObject* BuildWheel(Scene& scene, GameObject* card, FortuneWheelManager& manager) {
    RectTransform* circle = Element(scene, "Circle", card, kCentre, {0, kWheelY}, glm::vec2(kWheelDiameter));
    GameObject* wheel = &circle->gameObject();
    const float step = 360.0f / static_cast<float>(kPrizes.size());
    const Handle<FortuneWheelManager> handle(&manager);
    for (std::size_t k = 0; k < kPrizes.size(); ++k) BuildSectorFace(scene, wheel, k, kPrizes[k]);
    for (std::size_t k = 0; k < kPrizes.size(); ++k) {
        BuildDivider(scene, wheel, MiddleDegrees(k, kPrizes.size()) + step * 0.5f);
        const Prize& prize = kPrizes[k];
        FortuneWheelSector sector;
        sector.typeRewardSpin = prize.type;
        sector.RewardValue = prize.coins;
        sector.Probability = prize.weight;
        sector.ValueTextObject = BuildSectorLabel(scene, wheel, k, prize);
        sector.RewardCallback.emplace_back([handle, coins = prize.coins] {
            if (FortuneWheelManager* target = handle.Get()) target->RewardCoins(coins);
        });
        manager.Sectors.push_back(std::move(sector));
    }
    BuildRimAndHub(scene, wheel);
    return wheel;
}

// A gold arrow hanging from the header over the top of the wheel.
void BuildPointer(Scene& scene, GameObject* card) {
    const float top = kWheelY + kWheelDiameter * 0.5f;
    RectTransform* shade = Element(scene, "PointerShade", card, kCentre, {0, top + 4}, glm::vec2(kPointerSize + 16.0f));
    Icon(*shade, IconKind::Play, kRimShade);
    Turn(*shade, -90.0f);
    RectTransform* pointer = Element(scene, "Pointer", card, kCentre, {0, top + 9}, glm::vec2(kPointerSize));
    Icon(*pointer, IconKind::Play, kRimGold);
    Turn(*pointer, -90.0f);
}

Button* SpinButton(Scene& scene, GameObject* card, const char* name, float x, glm::vec4 color, const char* caption,
                   bool advert) {
    Button* button = CaptionButton(scene, name, card, kCentre, {x, kButtonsY}, color, caption, kButtonSize, 58.0f);
    if (advert) {
        GameObject* object = &button->gameObject();
        object->FindChild("Caption")->GetComponent<RectTransform>()->anchoredPosition = {36, 0};
        Icon(*Element(scene, "Badge", object, kCentre, {-130, 0}, {72, 72}), IconKind::Play);
    }
    return button;
}

void BuildResult(Scene& scene, GameObject* card, FortuneWheelManager& manager) {
    // Under the ribbon, so the coins fly out from behind it and never hide the prize.
    ParticleBurst* burst = Element(scene, "CoinBurst", card, kCentre, {0, kResultY + 40}, {10, 10})
                               ->gameObject()
                               .AddComponent<ParticleBurst>();
    burst->count = 44;
    burst->spreadDegrees = 80.0f;
    burst->lifetime = 1.5f;
    manager.particle = burst;

    RectTransform* ribbon = Element(scene, "Result", card, kCentre, {0, kResultY}, kResultSize);
    Fill(*ribbon, kRimGold, 60.0f);
    const glm::vec2 band = kResultSize - glm::vec2(32.0f);
    Fill(*Element(scene, "Band", &ribbon->gameObject(), kCentre, {0, 0}, band), PopupCards::kNavy, 48.0f);
    Text* text =
        Label(*Element(scene, "Text", &ribbon->gameObject(), kCentre, {0, 0}, band - glm::vec2(28, 0)), "", 80.0f);
    text->color = kRimGold;
    text->shadowOffset = {5.0f, -6.0f};
    text->shadowColor = {0.0f, 0.0f, 0.0f, 0.8f};
    ribbon->gameObject().SetActive(false);
    manager.earnedObj = &ribbon->gameObject();
    manager.earnedValueText = text;
}

}  // namespace

void FortuneWheelScenery::Build(Scene& scene, UIManager& ui) {
    const PopupCards::PopupCard card = PopupCards::AddPopupCard(scene, PopupCards::PopupCanvas(scene), "FortuneWheel",
                                                                kCardSize, kHeaderPurple, "LUCKY WHEEL");
    // Closed before the wheel joins, so that it wakes up at the player's first opening.
    card.root->SetActive(false);
    FortuneWheelManager* manager = card.root->AddComponent<FortuneWheelManager>();
    GameObject* cardObject = &card.card->gameObject();

    manager->Circle = BuildWheel(scene, cardObject, *manager);
    BuildPointer(scene, cardObject);
    Button* free =
        SpinButton(scene, cardObject, "FreeTurnButton", -kButtonX, PopupCards::kCollectGreen, "FREE SPIN", false);
    // Once the free spin is used it never shows again, and the advert spin takes the middle.
    const bool freeSpinUsed = Preferences::GetInt(FortuneWheelManager::kSpinBeforeKey, 0) != 0;
    Button* paid = SpinButton(scene, cardObject, "PaidTurnButton", freeSpinUsed ? 0.0f : kButtonX,
                              PopupCards::kAdvertBlue, "SPIN", true);
    manager->FreeTurnButton = free;
    manager->PaidTurnButton = paid;
    ButtonActions::OnPress(*free, *manager, &FortuneWheelManager::SpinFree, ButtonActions::kClicks);
    ButtonActions::OnPress(*paid, *manager, &FortuneWheelManager::SpinAds, ButtonActions::kClicks);
    TimedButtonLock::Attach(scene, *paid, kAdvertSpinLimits,
                            {.coverCorner = 40.0f,
                             .padlockPosition = {-140, 0},
                             .padlockSize = 80.0f,
                             .timerPosition = {40, 0},
                             .timerSize = {290, 110},
                             .timerFontSize = 58.0f,
                             .timerOnPill = false});
    BuildResult(scene, cardObject, *manager);

    Button* close = PopupCards::CloseCross(scene, *card.card);
    manager->btnClose = close;
    ButtonActions::OnPress(*close, *manager, &FortuneWheelManager::ClosePopup, ButtonActions::kSilent);
    ui.panel_fortuneWheel = card.root;
}
