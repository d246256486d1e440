/*
 * Builds what the player sees of the progression and hands it to the objects that drive it. Build
 * makes three popups on the shared popup canvas, all closed, then a canvas, a sign template and an
 * effect template for the level manager. The popups follow one order: card, contents, buttons,
 * then AttachPopup, after which the component gets its pointers and the close cross is tied to
 * Close. The completed panel goes to the UI manager; the other two popups are not handed to anyone
 * and live on as objects of the scene.
 */
#include "scenes/LevelScenery.h"

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "progression/BlockPopup.h"
#include "progression/GiftController.h"
#include "progression/LevelCompletedPanel.h"
#include "progression/LevelManager.h"
#include "progression/LevelUpEffect.h"
#include "progression/LevelUpSign.h"
#include "progression/LevelUpSparkles.h"
#include "progression/SkipLevelPopup.h"
#include "scenes/ButtonActions.h"
#include "scenes/PopupCards.h"
#include "scenes/ScreenLayout.h"
#include "scenes/UiBuilder.h"
#include "ui/UIManager.h"

using namespace UiBuilder;

namespace {

constexpr glm::vec4 kWarningRed{0.86f, 0.26f, 0.32f, 1.0f};
constexpr glm::vec4 kSkipPurple{0.55f, 0.30f, 0.86f, 1.0f};
// Where the sparks rise from: over the middle of the playfield, in front of the pusher.
constexpr glm::vec3 kSparksOrigin{0.0f, 0.6f, 4.2f};
constexpr int kSparkCount = 48;

// The contents come first and the component last, so the panel joins a finished card that is
// already switched off. The panel is returned because Build has to give it to the UI manager.
LevelCompletedPanel* BuildLevelCompletedPanel(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card = PopupCards::AddPopupCard(scene, canvas, "LevelCompletedPanel", {900, 820},
                                                                PopupCards::kGold, "LEVEL COMPLETE!");
    GameObject* content = &card.card->gameObject();
    // Measured from the card's top edge: centred 330 down and 230 high, the coin starts 215 down,
    // below the 170 of the header band.
    Fill(*Element(scene, "Coin", content, {0.5f, 1.0f}, {0, -330}, {230, 230}), glm::vec4(1.0f))->icon = IconKind::Coin;
    // Starts empty, like the other labels the popups and the sign keep a pointer to; their wording
    // is set through that pointer.
    Text* coinText = Label(*Element(scene, "CoinText", content, {0.5f, 0.5f}, {0, -90}, {820, 220}), "", 48.0f);
    Button* collect = PopupCards::PrimaryButton(scene, *card.card, PopupCards::kCollectGreen, "Collect");
    Button* close = PopupCards::CloseCross(scene, *card.card);

    LevelCompletedPanel* panel = PopupCards::AttachPopup<LevelCompletedPanel>(card);
    panel->coinText = coinText;
    ButtonActions::OnPress(*collect, *panel, &LevelCompletedPanel::Collect, ButtonActions::kClicks);
    ButtonActions::OnPress(*close, *panel, &LevelCompletedPanel::Close, ButtonActions::kClicks);
    return panel;
}

// OK and the cross do the same thing, so there is no choice to report back: both end in Close.
void BuildBlockPopup(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "BlockPopup", {880, 640}, kWarningRed, "HOLD ON!");
    Text* info =
        Label(*Element(scene, "InfoText", &card.card->gameObject(), {0.5f, 0.5f}, {0, 20}, {780, 240}), "", 56.0f);
    Button* ok = PopupCards::PrimaryButton(scene, *card.card, PopupCards::kAdvertBlue, "OK");
    Button* close = PopupCards::CloseCross(scene, *card.card);
    BlockPopup* popup = PopupCards::AttachPopup<BlockPopup>(card);
    popup->infoText = info;
    ButtonActions::OnPress(*ok, *popup, &BlockPopup::Close, ButtonActions::kClicks);
    ButtonActions::OnPress(*close, *popup, &BlockPopup::Close, ButtonActions::kClicks);
}

// What skipping a level means is not settled, so the skip button carries no action yet; the popup has no
// opener either.
void BuildSkipLevelPopup(Scene& scene, GameObject* canvas) {
    const PopupCards::PopupCard card =
        PopupCards::AddPopupCard(scene, canvas, "SkipLevelPopup", {880, 680}, kSkipPurple, "SKIP LEVEL");
    Label(*Element(scene, "InfoText", &card.card->gameObject(), {0.5f, 0.5f}, {0, 40}, {780, 240}),
          "Watch a short video to skip this level.", 56.0f);
    Button* skip = PopupCards::PrimaryButton(scene, *card.card, PopupCards::kAdvertBlue, "Skip", IconKind::Play);
    Button* close = PopupCards::CloseCross(scene, *card.card);
    SkipLevelPopup* popup = PopupCards::AttachPopup<SkipLevelPopup>(card);
    popup->skipWithAdsButton = skip;
    ButtonActions::OnPress(*close, *popup, &SkipLevelPopup::Close, ButtonActions::kClicks);
}

// A gold-rimmed ribbon over the machine naming the level reached, with a burst of coins; it fits the centre band
// between the side columns.
GameObject* BuildLevelUpSign(Scene& scene) {
    using namespace ScreenLayout;
    // A template made without a parent, so the canvas it belongs on has to be given to the level
    // manager separately, as uiParent.
    GameObject* sign = scene.CreateTemplate("LevelUpSign");
    auto* element = sign->AddComponent<RectTransform>();
    element->anchorMin = element->anchorMax = {0.5f, 1.0f};
    // The anchor is the middle of the screen's top edge and y grows upwards, so the sign's
    // distance from the top goes in as a negative offset.
    element->anchoredPosition = {0.0f, -kLevelUpSignCentre};
    element->sizeDelta = kLevelUpSignSize;
    CanvasGroup* group = sign->AddComponent<CanvasGroup>();
    // The sign is there to be looked at: taps pass through it to whatever lies behind.
    group->blocksRaycasts = false;
    // The ribbon is 28 smaller than the rim each way and centred on it, which leaves 14 units of
    // gold showing on every side. The rim must be made first, to lie underneath.
    const glm::vec2 ribbon = kLevelUpSignSize - glm::vec2(28.0f);
    Fill(*Element(scene, "Rim", sign, {0.5f, 0.5f}, {0, 0}, kLevelUpSignSize), PopupCards::kGold, 60.0f);
    Fill(*Element(scene, "Ribbon", sign, {0.5f, 0.5f}, {0, 0}, ribbon), PopupCards::kNavy, 48.0f);
    // A coin sits on the rim at each upper corner, clear of the caption.
    for (const float side : {-1.0f, 1.0f}) {
        // Measured from the sign's centre: 40 in from the ribbon's side, and level with its top
        // edge, so half of each 64-unit coin stands above the ribbon.
        const glm::vec2 corner{side * (ribbon.x * 0.5f - 40.0f), ribbon.y * 0.5f};
        Fill(*Element(scene, side < 0 ? "LeftCoin" : "RightCoin", sign, {0.5f, 0.5f}, corner, {64, 64}),
             glm::vec4(1.0f), 0.0f)
            ->icon = IconKind::Coin;
    }
    Text* caption =
        Label(*Element(scene, "Caption", sign, {0.5f, 0.5f}, {0, -10}, ribbon - glm::vec2(20.0f, 40.0f)), "", 56.0f);
    // The element is only a point for the burst to start from, 60 above the sign's centre; its 10
    // by 10 size shows nothing by itself.
    ParticleBurst* burst =
        Element(scene, "Burst", sign, {0.5f, 0.5f}, {0, 60}, {10, 10})->gameObject().AddComponent<ParticleBurst>();
    burst->count = 40;
    burst->spreadDegrees = 85.0f;
    burst->lifetime = 1.6f;

    LevelUpSign* look = sign->AddComponent<LevelUpSign>();
    look->caption = caption;
    look->burst = burst;
    look->canvasGroup = group;
    return sign;
}

// A fountain of glowing gold coins and sparks rising out of the playfield.
GameObject* BuildLevelUpEffect(Scene& scene) {
    // The parts are children of the effect and get no position of their own, so moving the origin
    // moves the whole fountain.
    GameObject* effect = scene.CreateTemplate("LevelUpEffect");
    effect->transform().SetPosition(kSparksOrigin);
    effect->AddComponent<LevelUpEffect>();
    effect->AddComponent<LevelUpSparkles>();
    // One coin mesh and one spark mesh serve all the parts; the shared pointers keep them alive as
    // long as a renderer uses them.
    const std::shared_ptr<const Mesh> coin =
        MeshBuilder::BuildLater([](MeshBuilder& builder) { builder.AddCoin(0.22f, 0.05f, 20); });
    const std::shared_ptr<const Mesh> spark =
        MeshBuilder::BuildLater([](MeshBuilder& builder) { builder.AddSphere(0.09f, 10); });
    // The coins are metal with a faint glow of 0.6, so they still take the scene's light; the
    // sparks, at 2.5, shine mostly by their own.
    Material gold;
    gold.color = {1.0f, 0.80f, 0.25f, 1.0f};
    gold.metallic = 1.0f;
    gold.smoothness = 0.85f;
    gold.emission = {1.0f, 0.65f, 0.15f};
    gold.emissionStrength = 0.6f;
    Material glow;
    glow.color = {1.0f, 0.95f, 0.7f, 1.0f};
    glow.emission = {1.0f, 0.9f, 0.55f};
    glow.emissionStrength = 2.5f;
    for (int i = 0; i < kSparkCount; ++i) {
        GameObject* part = scene.CreateTemplate("Spark" + std::to_string(i), effect);
        MeshRenderer* renderer = part->AddComponent<MeshRenderer>();
        // Every third part is a coin, starting with part 0: of 48 parts, 16 are coins and 32 are
        // sparks.
        const bool isCoin = i % 3 == 0;
        renderer->mesh = isCoin ? coin : spark;
        renderer->material = isCoin ? gold : glow;
        // Glowing sparks should not darken the playfield, and 48 more casters would add to the
        // cost of the shadows.
        renderer->castShadows = false;
    }
    return effect;
}

}  // namespace

void LevelScenery::Build(Scene& scene, LevelManager& levels, UIManager& ui, GiftController& gifts) {
    GameObject* canvasObject = PopupCards::PopupCanvas(scene);

    ui.panel_levelCompleted = BuildLevelCompletedPanel(scene, canvasObject);
    BuildBlockPopup(scene, canvasObject);
    BuildSkipLevelPopup(scene, canvasObject);

    // The sign needs a canvas apart from the popups' one, because the layer is set for a canvas as
    // a whole.
    levels.uiParent = CreateCanvas(scene, "LevelUpCanvas", ScreenLayout::kLevelUpLayer);
    levels.levelUpUI = BuildLevelUpSign(scene);
    levels.levelUpEffect = BuildLevelUpEffect(scene);
    levels.giftController = &gifts;
}
