#include "scenes/GameHud.h"

#include <array>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/DocumentLinks.h"
#include "scenes/SettingsPopupLayout.h"
#include "scenes/UiBuilder.h"
#include "ui/Settings.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace {

const glm::vec4 kPanelNavy{0.09f, 0.09f, 0.25f, 0.9f};
const glm::vec4 kBadgePurple{0.42f, 0.22f, 0.70f, 1.0f};
const glm::vec4 kGold{1.0f, 0.80f, 0.26f, 1.0f};
const glm::vec4 kAdvertOrange{1.0f, 0.50f, 0.16f, 1.0f};
const glm::vec4 kXPCyan{0.20f, 0.86f, 0.95f, 1.0f};
const glm::vec4 kSoftWhite{0.92f, 0.94f, 1.0f, 1.0f};

constexpr glm::vec2 kTopCentre{0.5f, 1.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr float kCounterX = 320.0f;
constexpr float kTopRowY = -95.0f;
constexpr float kSideButtonSize = 150.0f;
constexpr float kSideInset = 105.0f;  // from the screen's edge to a side button's centre
constexpr float kFirstSideButtonY = -360.0f;
constexpr float kSideButtonStep = 205.0f;

using Click = void (UIManager::*)();

/// A round side button: what it opens, how it looks, and which side it goes down.
struct SideButton {
    const char* name;
    const char* caption;
    Click click;
    glm::vec4 color;
    IconKind icon = IconKind::None;  ///< drawn on the disc; None: the glyph is
    const char* glyph = "";
    glm::vec4 glyphColor{1.0f};
    Handle<GameObject> UIManager::*panel = nullptr;  ///< what the button opens; null: an advert, always shown
    bool right = false;
};

// In the order they go down each side; gems are shown to the player as bills.
const std::array<SideButton, 11> kSideButtons{{
    {.name = "CabinetButton",
     .caption = "Cabinet",
     .click = &UIManager::OnClick_Cabinet,
     .color = {0.25f, 0.55f, 0.95f, 1.0f},
     .glyph = "\u2654",
     .panel = &UIManager::panel_Cabinet},
    {.name = "BoostsButton",
     .caption = "Boosts",
     .click = &UIManager::OnClick_Boosts,
     .color = {0.95f, 0.35f, 0.55f, 1.0f},
     .glyph = "\u26A1",
     .panel = &UIManager::panel_Boosts},
    {.name = "AchievementsButton",
     .caption = "Trophies",
     .click = &UIManager::OnClick_Achievements,
     .color = {0.95f, 0.65f, 0.15f, 1.0f},
     .glyph = "\u2605",
     .panel = &UIManager::panel_Achievements},
    {.name = "CoinRulesButton",
     .caption = "Coin rules",
     .click = &UIManager::OnClick_CoinRules,
     .color = {0.30f, 0.75f, 0.45f, 1.0f},
     .glyph = "?",
     .panel = &UIManager::panel_coinRules},
    {.name = "GiantCoinButton",
     .caption = "Giant coin",
     .click = &UIManager::OnClick_GiantCoin,
     .color = kAdvertOrange,
     .icon = IconKind::Coin},
    {.name = "XPCoinButton",
     .caption = "XP coin",
     .click = &UIManager::OnClick_XPCoin,
     .color = kAdvertOrange,
     .glyph = "XP",
     .glyphColor = kXPCyan},
    {.name = "CoinShopButton",
     .caption = "Coin shop",
     .click = &UIManager::OnClick_CoinShop,
     .color = {0.95f, 0.70f, 0.20f, 1.0f},
     .icon = IconKind::Coin,
     .panel = &UIManager::panel_Coins,
     .right = true},
    {.name = "ShopButton",
     .caption = "Bills",
     .click = &UIManager::OnClick_Shop,
     .color = {0.25f, 0.75f, 0.50f, 1.0f},
     .icon = IconKind::Gem,
     .panel = &UIManager::panel_Shop,
     .right = true},
    {.name = "FortuneWheelButton",
     .caption = "Wheel",
     .click = &UIManager::OnClick_FortuneWheel,
     .color = {0.70f, 0.35f, 0.95f, 1.0f},
     .glyph = "\u2638",
     .panel = &UIManager::panel_fortuneWheel,
     .right = true},
    {.name = "SettingsButton",
     .caption = "Settings",
     .click = &UIManager::OnClick_Settings,
     .color = {0.45f, 0.50f, 0.65f, 1.0f},
     .glyph = "\u2699",
     .panel = &UIManager::panel_Settings,
     .right = true},
    {.name = "FreeDollarButton",
     .caption = "Free bills",
     .click = &UIManager::OnClick_FreeDollar,
     .color = kAdvertOrange,
     .icon = IconKind::Gem,
     .right = true},
}};

Text* Counter(Scene& scene, GameObject* canvas, const char* name, float x, IconKind icon, UIManager& ui) {
    RectTransform* pill = UiBuilder::Element(scene, name, canvas, kTopCentre, {x, kTopRowY}, {400, 112});
    UiBuilder::Fill(*pill, kPanelNavy, 56.0f);
    UiBuilder::Icon(*UiBuilder::Element(scene, "Icon", &pill->gameObject(), {0.0f, 0.5f}, {58, 0}, {104, 104}), icon);
    Text* amount = UiBuilder::Label(
        *UiBuilder::Element(scene, "Amount", &pill->gameObject(), kCentre, {52, 0}, {280, 100}), "0", 60);
    amount->alignment = TextAnchor::MiddleLeft;
    ui.animationObjects.emplace_back(&pill->gameObject());
    return amount;
}

void BuildTopBar(Scene& scene, GameObject* canvas, UIManager& ui) {
    ui.txt_Coins = Counter(scene, canvas, "CoinCounter", -kCounterX, IconKind::Coin, ui);
    ui.txt_Gems = Counter(scene, canvas, "GemCounter", kCounterX, IconKind::Gem, ui);

    RectTransform* regen =
        UiBuilder::Element(scene, "RegenCountdown", canvas, kTopCentre, {-kCounterX - 10, -190}, {380, 60});
    Text* countdown = UiBuilder::Label(*regen, "Regen in : 30", 38);
    countdown->color = kSoftWhite;
    ui.txt_TimeForNextCoin = countdown;

    RectTransform* badge = UiBuilder::Element(scene, "LevelBadge", canvas, kTopCentre, {0, kTopRowY}, {156, 156});
    UiBuilder::Icon(*badge, IconKind::Circle, kGold);
    RectTransform* inner = UiBuilder::Element(scene, "Inner", &badge->gameObject(), kCentre, {0, 0}, {132, 132});
    UiBuilder::Icon(*inner, IconKind::Circle, kBadgePurple);
    ui.txt_Level = UiBuilder::Label(*UiBuilder::Cover(scene, "Level", &inner->gameObject()), "1", 64);
    ui.animationObjects.emplace_back(&badge->gameObject());

    RectTransform* bar = UiBuilder::Element(scene, "LevelBar", canvas, kTopCentre, {0, -212}, {300, 40});
    UiBuilder::Fill(*bar, kPanelNavy, 20.0f);
    RectTransform* fill = UiBuilder::Cover(scene, "Fill", &bar->gameObject());
    UiBuilder::Fill(*fill, kGold, 20.0f);
    // A rim over the fill, so that an empty bar still reads as a bar over the dark back panel.
    UiBuilder::Fill(*UiBuilder::Cover(scene, "Rim", &bar->gameObject()), kGold, 20.0f)->outlineWidth = 4.0f;
    Slider* slider = bar->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    ui.slider_Level = slider;
}

GameObject* BuildSideButton(Scene& scene, GameObject* canvas, const SideButton& sideButton, int slot,
                            const Handle<UIManager>& ui) {
    const glm::vec2 anchor{sideButton.right ? 1.0f : 0.0f, 1.0f};
    const glm::vec2 position{sideButton.right ? -kSideInset : kSideInset, kFirstSideButtonY - kSideButtonStep * slot};
    RectTransform* disc =
        UiBuilder::Element(scene, sideButton.name, canvas, anchor, position, glm::vec2(kSideButtonSize));
    UiBuilder::Icon(*disc, IconKind::Circle, sideButton.color);
    GameObject* discObject = &disc->gameObject();
    if (sideButton.icon != IconKind::None) {
        UiBuilder::Icon(*UiBuilder::Element(scene, "Icon", discObject, kCentre, {0, 0}, {96, 96}), sideButton.icon);
    } else {
        UiBuilder::Label(*UiBuilder::Cover(scene, "Glyph", discObject), sideButton.glyph, 76)->color =
            sideButton.glyphColor;
    }
    if (!sideButton.panel) {
        RectTransform* badge = UiBuilder::Element(scene, "AdvertBadge", discObject, {1.0f, 1.0f}, {-14, -14}, {64, 64});
        UiBuilder::Icon(*badge, IconKind::Circle);
        UiBuilder::Icon(*UiBuilder::Element(scene, "Play", &badge->gameObject(), kCentre, {3, 0}, {34, 34}),
                        IconKind::Play, kAdvertOrange);
    }
    Text* caption = UiBuilder::Label(
        *UiBuilder::Element(scene, "Caption", discObject, {0.5f, 0.0f}, {0, -22}, {230, 48}), sideButton.caption, 34);
    caption->wrap = false;
    const Click click = sideButton.click;
    discObject->AddComponent<Button>()->AddListener([ui, click] {
        if (UIManager* hud = ui.Get()) (hud->*click)();
    });
    return discObject;
}

void BuildSideButtons(Scene& scene, GameObject* canvas, UIManager& ui) {
    const Handle<UIManager> handle(&ui);
    std::array<int, 2> slots{0, 0};  // left, right
    for (const SideButton& sideButton : kSideButtons) {
        if (sideButton.panel && !(ui.*sideButton.panel).Get()) continue;
        int& slot = slots[sideButton.right ? 1 : 0];
        ui.animationObjects.emplace_back(BuildSideButton(scene, canvas, sideButton, slot++, handle));
    }
}

/// A toast channel: a container shown and hidden whole, holding the text and the particle burst under it.
struct ToastChannel {
    Handle<Text> text;
    Handle<CanvasGroup> group;
    Handle<ParticleBurst> burst;
};

ToastChannel BuildToast(Scene& scene, GameObject* canvas, const char* name, float y, glm::vec4 color, float fontSize,
                        IconKind particles) {
    RectTransform* container = UiBuilder::Element(scene, name, canvas, kCentre, {0, y}, {1000, 220});
    GameObject* object = &container->gameObject();
    CanvasGroup* group = object->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;  // a toast never keeps a tap off the machine
    ParticleBurst* burst = UiBuilder::Element(scene, "Particles", object, kCentre, {0, 0}, {10, 10})
                               ->gameObject()
                               .AddComponent<ParticleBurst>();
    burst->icon = particles;
    Text* text = UiBuilder::Label(*UiBuilder::Cover(scene, "Text", object), "", fontSize);
    text->color = color;
    text->shadowOffset = {5.0f, -6.0f};
    text->shadowColor = {0.0f, 0.0f, 0.0f, 0.8f};
    object->SetActive(false);
    return {text, group, burst};
}

void BuildToasts(Scene& scene, ToastMessage& toast) {
    GameObject* canvas = UiBuilder::CreateCanvas(scene, "ToastCanvas", 2);
    const ToastChannel general = BuildToast(scene, canvas, "Toast", 260, glm::vec4(1.0f), 80, IconKind::Gem);
    toast.toastMessage = general.text;
    toast.canvasGroup = general.group;
    toast.particle = general.burst;
    const ToastChannel coins = BuildToast(scene, canvas, "CoinToast", -40, kGold, 104, IconKind::Coin);
    toast.coinToastMessage = coins.text;
    toast.coinCanvasGroup = coins.group;
    toast.coinParticle = coins.burst;
}

}  // namespace

void GameHud::Build(Scene& scene, const DocumentLinks& documents) {
    UIManager* ui = UIManager::Instance();
    ToastMessage* toast = ToastMessage::Instance();
    if (!ui || !toast) return;
    GameObject* popups = UiBuilder::CreateCanvas(scene, "SettingsCanvas", 1);
    ui->panel_Settings = &SettingsPopupLayout::Build(scene, popups, documents)->gameObject();

    GameObject* hud = UiBuilder::CreateCanvas(scene, "HudCanvas", 0);
    BuildTopBar(scene, hud, *ui);
    BuildSideButtons(scene, hud, *ui);
    BuildToasts(scene, *toast);
}
