#include "scenes/GameHud.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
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
#include "progression/GiftController.h"
#include "scenes/DocumentLinks.h"
#include "scenes/HudColumn.h"
#include "scenes/PopupCards.h"
#include "scenes/ScreenLayout.h"
#include "scenes/SettingsPopupLayout.h"
#include "scenes/TimedButtonLock.h"
#include "scenes/UiBuilder.h"
#include "ui/AnimUIMove.h"
#include "ui/HeartbeatAnimation.h"
#include "ui/Settings.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace {

using namespace ScreenLayout;

const glm::vec4 kPanelNavy{0.09f, 0.09f, 0.25f, 0.9f};
const glm::vec4 kBadgePurple{0.42f, 0.22f, 0.70f, 1.0f};
const glm::vec4 kGold{1.0f, 0.80f, 0.26f, 1.0f};
const glm::vec4 kAdvertOrange{1.0f, 0.50f, 0.16f, 1.0f};
const glm::vec4 kXPCyan{0.20f, 0.86f, 0.95f, 1.0f};
const glm::vec4 kSoftWhite{0.92f, 0.94f, 1.0f, 1.0f};

constexpr glm::vec2 kTopCentre{0.5f, 1.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};
constexpr glm::vec2 kCounterSize{380.0f, 112.0f};
constexpr float kCounterX = kReference.x * 0.5f - kEdgeMargin - kCounterSize.x * 0.5f;
constexpr float kTopRowY = -104.0f;
constexpr float kColumnSlideSeconds = 0.45f;
constexpr int kGiftRow = 4;
// A badge on a button's upper right, reaching out sideways but never above the disc, into the row over it.
constexpr glm::vec2 kBadgeOffset{0.0f, -25.0f};

using Click = void (UIManager::*)();

enum class Column { Left, Right };

/// A round side button: what it opens, how it looks, and its slot. Every button has a slot of its own, kept
/// free while its panel is missing, so the columns do not shift as panels arrive.
struct SideButton {
    const char* name;
    const char* caption;
    Click click;
    glm::vec4 color;
    Column column;
    int row;
    IconKind icon = IconKind::None;  ///< drawn on the disc; None: the glyph is
    const char* glyph = "";
    glm::vec4 glyphColor{1.0f};
    Handle<GameObject> UIManager::*panel = nullptr;  ///< what the button opens; null: an advert, always shown
    bool beats = false;                              ///< the most rewarding action: it beats to be noticed
};

// The left column gives things away (the three adverts, the wheel and, in row kGiftRow, the surprise gift: see
// GameHud::BuildGiftButton), the right one holds the menus. Gems are shown to the player as bills. The giant coin
// beats: for a new player it is the biggest thing one press can bring, a coin that shoves the pile.
const std::array<SideButton, 11> kSideButtons{{
    {.name = "GiantCoinButton",
     .caption = "Giant coin",
     .click = &UIManager::OnClick_GiantCoin,
     .color = kAdvertOrange,
     .column = Column::Left,
     .row = 0,
     .icon = IconKind::Coin,
     .beats = true},
    {.name = "XPCoinButton",
     .caption = "XP coin",
     .click = &UIManager::OnClick_XPCoin,
     .color = kAdvertOrange,
     .column = Column::Left,
     .row = 1,
     .glyph = "XP",
     .glyphColor = kXPCyan},
    {.name = "FreeDollarButton",
     .caption = "Free bills",
     .click = &UIManager::OnClick_FreeDollar,
     .color = kAdvertOrange,
     .column = Column::Left,
     .row = 2,
     .icon = IconKind::Gem},
    {.name = "FortuneWheelButton",
     .caption = "Wheel",
     .click = &UIManager::OnClick_FortuneWheel,
     .color = {0.70f, 0.35f, 0.95f, 1.0f},
     .column = Column::Left,
     .row = 3,
     .glyph = "\u2638",
     .panel = &UIManager::panel_fortuneWheel},
    {.name = "CoinRulesButton",
     .caption = "Coin rules",
     .click = &UIManager::OnClick_CoinRules,
     .color = {0.30f, 0.75f, 0.45f, 1.0f},
     .column = Column::Left,
     .row = 5,
     .glyph = "?",
     .panel = &UIManager::panel_coinRules},
    {.name = "SettingsButton",
     .caption = "Settings",
     .click = &UIManager::OnClick_Settings,
     .color = {0.45f, 0.50f, 0.65f, 1.0f},
     .column = Column::Right,
     .row = 0,
     .glyph = "\u2699",
     .panel = &UIManager::panel_Settings},
    {.name = "BoostsButton",
     .caption = "Boosts",
     .click = &UIManager::OnClick_Boosts,
     .color = {0.95f, 0.35f, 0.55f, 1.0f},
     .column = Column::Right,
     .row = 1,
     .glyph = "\u26A1",
     .panel = &UIManager::panel_Boosts},
    {.name = "CoinShopButton",
     .caption = "Coin shop",
     .click = &UIManager::OnClick_CoinShop,
     .color = {0.48f, 0.27f, 0.80f, 1.0f},
     .column = Column::Right,
     .row = 2,
     .icon = IconKind::Coin,
     .panel = &UIManager::panel_Coins},
    {.name = "ShopButton",
     .caption = "Bills",
     .click = &UIManager::OnClick_Shop,
     .color = {0.16f, 0.32f, 0.68f, 1.0f},
     .column = Column::Right,
     .row = 3,
     .icon = IconKind::Gem,
     .panel = &UIManager::panel_Shop},
    {.name = "AchievementsButton",
     .caption = "Trophies",
     .click = &UIManager::OnClick_Achievements,
     .color = {0.95f, 0.65f, 0.15f, 1.0f},
     .column = Column::Right,
     .row = 4,
     .glyph = "\u2605",
     .panel = &UIManager::panel_Achievements},
    {.name = "CabinetButton",
     .caption = "Cabinet",
     .click = &UIManager::OnClick_Cabinet,
     .color = {0.25f, 0.55f, 0.95f, 1.0f},
     .column = Column::Right,
     .row = 5,
     .glyph = "\u2654",
     .panel = &UIManager::panel_Cabinet},
}};

constexpr const char* kColumnNames[] = {"LeftColumn", "RightColumn"};

Text* Counter(Scene& scene, GameObject* canvas, const char* name, float x, IconKind icon, UIManager& ui) {
    RectTransform* pill = UiBuilder::Element(scene, name, canvas, kTopCentre, {x, kTopRowY}, kCounterSize);
    UiBuilder::Fill(*pill, kPanelNavy, kCounterSize.y * 0.5f);
    UiBuilder::Icon(*UiBuilder::Element(scene, "Icon", &pill->gameObject(), {0.0f, 0.5f}, {58, 0}, {104, 104}), icon);
    Text* amount = UiBuilder::Label(
        *UiBuilder::Element(scene, "Amount", &pill->gameObject(), kCentre, {52, 0}, {260, 100}), "0", 60);
    amount->alignment = TextAnchor::MiddleLeft;
    ui.animationObjects.emplace_back(&pill->gameObject());
    return amount;
}

void BuildTopBar(Scene& scene, GameObject* canvas, UIManager& ui) {
    ui.txt_Coins = Counter(scene, canvas, "CoinCounter", -kCounterX, IconKind::Coin, ui);
    ui.txt_Gems = Counter(scene, canvas, "GemCounter", kCounterX, IconKind::Gem, ui);

    RectTransform* regen =
        UiBuilder::Element(scene, "RegenCountdown", canvas, kTopCentre, {-kCounterX, -196}, {320, 60});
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

/// A column down one edge of the screen holding its buttons' slots; it slides in as the scene opens.
void BuildColumn(Scene& scene, GameObject* canvas, Column column) {
    const bool left = column == Column::Left;
    RectTransform* strip = UiBuilder::Element(scene, kColumnNames[left ? 0 : 1], canvas, kTopCentre, {0, 0},
                                              {kColumnWidth, kColumnHeight});
    AnimUIMove* slide = strip->gameObject().AddComponent<AnimUIMove>();
    slide->timeMove = kColumnSlideSeconds;
    slide->ease = Ease::OutBack;
    HudColumn* placement = strip->gameObject().AddComponent<HudColumn>();
    placement->left = left;
    placement->slide = slide;
}

/// A round button in a column slot: the face (the disc and what is drawn on it, which the pulse and the heartbeat
/// scale) and the caption under it; `click` runs on a press. Returns the face.
GameObject* BuildRoundButton(Scene& scene, Column column, int row, const char* name, const char* caption,
                             glm::vec4 color, std::function<void()> click) {
    GameObject* strip = scene.Find(kColumnNames[column == Column::Left ? 0 : 1]);
    const glm::vec2 slot{0.0f, -kButtonSize * 0.5f - kRowStep * static_cast<float>(row)};
    RectTransform* button = UiBuilder::Element(scene, name, strip, kTopCentre, slot, glm::vec2(kButtonSize));
    RectTransform* face = UiBuilder::Cover(scene, "Face", &button->gameObject());
    UiBuilder::Icon(*face, IconKind::Circle, color);
    Text* label = UiBuilder::Label(*UiBuilder::Element(scene, "Caption", &button->gameObject(), {0.5f, 0.0f},
                                                       {0.0f, -4.0f - kCaptionSize.y * 0.5f}, kCaptionSize),
                                   caption, 30);
    label->wrap = false;
    button->gameObject().AddComponent<Button>()->AddListener(std::move(click));
    return &face->gameObject();
}

/// A small round badge on a face's upper right, holding `icon`.
GameObject* AddBadge(Scene& scene, GameObject* face, const char* name, IconKind icon, glm::vec4 tint) {
    RectTransform* badge = UiBuilder::Element(scene, name, face, {1.0f, 1.0f}, kBadgeOffset, {50, 50});
    UiBuilder::Icon(*badge, IconKind::Circle);
    UiBuilder::Icon(*UiBuilder::Element(scene, "Icon", &badge->gameObject(), kCentre, {2, 0}, {30, 30}), icon, tint);
    return &badge->gameObject();
}

GameObject* BuildSideButton(Scene& scene, const SideButton& sideButton, const Handle<UIManager>& ui) {
    const Click click = sideButton.click;
    GameObject* face = BuildRoundButton(scene, sideButton.column, sideButton.row, sideButton.name, sideButton.caption,
                                        sideButton.color, [ui, click] {
                                            if (UIManager* hud = ui.Get()) (hud->*click)();
                                        });
    if (sideButton.icon != IconKind::None) {
        UiBuilder::Icon(*UiBuilder::Element(scene, "Icon", face, kCentre, {0, 0}, {76, 76}), sideButton.icon);
    } else {
        UiBuilder::Label(*UiBuilder::Cover(scene, "Glyph", face), sideButton.glyph, 60)->color = sideButton.glyphColor;
    }
    if (!sideButton.panel) AddBadge(scene, face, "AdvertBadge", IconKind::Play, kAdvertOrange);
    return face;
}

// The free-bills advert pays three times, then rests for an hour; its countdown covers the caption.
void MeterFreeBills(Scene& scene) {
    GameObject* disc = scene.Find("FreeDollarButton");
    Button* button = disc ? disc->GetComponent<Button>() : nullptr;
    if (!button) return;
    TimedButtonLock::Attach(scene, *button, {"FreeDollarButton", 3, 1, TimeType::Hours},
                            {.coverCorner = kButtonSize * 0.5f,
                             .padlockPosition = {0, 0},
                             .padlockSize = 64.0f,
                             .timerPosition = {0, -kButtonSize * 0.5f - 4.0f - kCaptionSize.y * 0.5f},
                             .timerSize = {kCaptionSize.x - 20.0f, kCaptionSize.y + 4.0f},
                             .timerFontSize = 30.0f,
                             .timerOnPill = true});
}

/// A toast channel: a container shown and hidden whole, holding the text and the particle burst under it.
struct ToastChannel {
    Handle<Text> text;
    Handle<CanvasGroup> group;
    Handle<ParticleBurst> burst;
};

ToastChannel BuildToast(Scene& scene, GameObject* canvas, const char* name, float bandTop, float bandHeight,
                        glm::vec4 color, float fontSize, IconKind particles) {
    RectTransform* container = UiBuilder::Element(scene, name, canvas, kTopCentre, {0, -bandTop - bandHeight * 0.5f},
                                                  {kReference.x - 2.0f * kEdgeMargin, bandHeight});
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
    GameObject* canvas = UiBuilder::CreateCanvas(scene, "ToastCanvas", kToastLayer);
    const ToastChannel general =
        BuildToast(scene, canvas, "Toast", kToastBandTop, kToastBandHeight, glm::vec4(1.0f), 72, IconKind::Gem);
    toast.toastMessage = general.text;
    toast.canvasGroup = general.group;
    toast.particle = general.burst;
    const ToastChannel coins =
        BuildToast(scene, canvas, "CoinToast", kCoinToastBandTop, kCoinToastBandHeight, kGold, 104, IconKind::Coin);
    toast.coinToastMessage = coins.text;
    toast.coinCanvasGroup = coins.group;
    toast.coinParticle = coins.burst;
}

}  // namespace

void GameHud::Build(Scene& scene, const DocumentLinks& documents) {
    UIManager* ui = UIManager::Instance();
    ToastMessage* toast = ToastMessage::Instance();
    if (!ui || !toast) return;
    ui->panel_Settings = &SettingsPopupLayout::Build(scene, PopupCards::PopupCanvas(scene), documents)->gameObject();

    GameObject* hud = UiBuilder::CreateCanvas(scene, "HudCanvas", kHudLayer);
    BuildTopBar(scene, hud, *ui);
    BuildColumn(scene, hud, Column::Left);
    BuildColumn(scene, hud, Column::Right);
    BuildPanelButtons(scene);
    MeterFreeBills(scene);
    BuildToasts(scene, *toast);
}

void GameHud::BuildPanelButtons(Scene& scene) {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    const Handle<UIManager> handle(ui);
    for (const SideButton& sideButton : kSideButtons) {
        if (sideButton.panel && !(ui->*sideButton.panel).Get()) continue;
        if (scene.Find(sideButton.name)) continue;
        GameObject* face = BuildSideButton(scene, sideButton, handle);
        // The beating button has a motion of its own; a pulse on top of a beat would fight it for the scale.
        if (sideButton.beats) {
            face->AddComponent<HeartbeatAnimation>();
        } else {
            ui->animationObjects.emplace_back(face);
        }
    }
}

void GameHud::BuildGiftButton(Scene& scene, GiftController& gifts, std::function<void()> open) {
    UIManager* ui = UIManager::Instance();
    if (!ui || scene.Find("GiftButton")) return;
    GameObject* face = BuildRoundButton(scene, Column::Left, kGiftRow, "GiftButton", "Gift",
                                        {0.90f, 0.30f, 0.42f, 1.0f}, std::move(open));
    UiBuilder::Icon(*UiBuilder::Element(scene, "Icon", face, kCentre, {0, 0}, {76, 76}), IconKind::Gift);
    RectTransform* veil = UiBuilder::Cover(scene, "LockedVeil", face);
    UiBuilder::Icon(*veil, IconKind::Circle, {0.05f, 0.05f, 0.12f, 0.55f})->raycastTarget = false;
    gifts.lockedObj = &veil->gameObject();
    gifts.lockImage = AddBadge(scene, face, "LockBadge", IconKind::Lock, glm::vec4(1.0f));
    ui->animationObjects.emplace_back(face);
}
