/*
 * Builds the demo's overlay in one call: a canvas with two counters, a title, a level bar that
 * moves on its own, and two buttons. Small local helpers create the elements and add their image
 * or text. The counters show fixed amounts; only the first button acts on the scene, pausing and
 * resuming the given CoinRain through handles kept in its listener.
 */
#include "scenes/DemoHud.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/tween/Tween.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiTweens.h"
#include "scenes/CoinRain.h"

namespace {

const glm::vec4 navy{0.10f, 0.10f, 0.26f, 0.92f};
const glm::vec4 gold{1.0f, 0.78f, 0.24f, 1.0f};

RectTransform* Element(Scene& scene, const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 position,
                       glm::vec2 size) {
    GameObject* object = scene.CreateObject(name, parent);
    auto* element = object->AddComponent<RectTransform>();
    // Both anchors are the same point, so nothing stretches with the parent and sizeDelta is the
    // element's actual size.
    element->anchorMin = element->anchorMax = anchor;
    element->anchoredPosition = position;
    element->sizeDelta = size;
    return element;
}

UiImage* Fill(RectTransform* element, glm::vec4 color, float cornerRadius) {
    auto* image = element->gameObject().AddComponent<UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

Text* Label(RectTransform* element, std::string text, float size) {
    auto* label = element->gameObject().AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = size;
    return label;
}

void Counter(Scene& scene, GameObject* bar, const char* name, float x, IconKind icon, const char* amount) {
    // The corner radius of 55 below is half the height of 110, which makes the ends full half
    // circles; change the two together.
    RectTransform* pill = Element(scene, name, bar, {0.5f, 0.5f}, {x, 0}, {400, 110});
    Fill(pill, navy, 55.0f);
    Fill(Element(scene, "Icon", &pill->gameObject(), {0, 0.5f}, {60, 0}, {96, 96}), glm::vec4(1.0f), 0)->icon = icon;
    Text* value = Label(Element(scene, "Amount", &pill->gameObject(), {0.5f, 0.5f}, {40, 0}, {280, 100}), amount, 64);
    value->alignment = TextAnchor::MiddleLeft;
}

Button* RoundButton(Scene& scene, GameObject* canvas, const char* name, glm::vec2 position, glm::vec4 color,
                    const char* caption) {
    RectTransform* element = Element(scene, name, canvas, {0.5f, 0.0f}, position, {420, 140});
    Fill(element, color, 40.0f);
    // The caption is the only Text under the button, so Build can find it again with
    // GetComponentInChildren.
    Label(Element(scene, "Caption", &element->gameObject(), {0.5f, 0.5f}, {0, 0}, {400, 130}), caption, 56);
    return element->gameObject().AddComponent<Button>();
}

}  // namespace

void DemoHud::Build(Scene& scene, CoinRain& rain) {
    GameObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();

    RectTransform* bar = Element(scene, "TopBar", canvas, {0.5f, 1.0f}, {0, -90}, {1080, 140});
    // The pills are 400 wide and centred 250 to each side, which leaves a gap of 100 between them.
    Counter(scene, &bar->gameObject(), "Coins", -250, IconKind::Coin, "250");
    Counter(scene, &bar->gameObject(), "Gems", 250, IconKind::Gem, "12");

    RectTransform* title = Element(scene, "Title", canvas, {0.5f, 1.0f}, {0, -330}, {1000, 260});
    Label(title,
          "<size=96>Lantern Bay</size>\n<color=#4FFF2F>+10</color> XP  <color=Red>BONUS</color> "
          "<color=$FFD54A>x2</color>",
          60);

    RectTransform* levelBar = Element(scene, "LevelBar", canvas, {0.5f, 1.0f}, {0, -520}, {700, 44});
    Fill(levelBar, navy, 22.0f);
    // Created with no size because StretchToParent then fits it to the bar; the slider drives it
    // as its fill.
    RectTransform* fill = Element(scene, "Fill", &levelBar->gameObject(), {0, 0}, {0, 0}, {0, 0});
    fill->StretchToParent();
    Fill(fill, gold, 22.0f);
    auto* slider = levelBar->gameObject().AddComponent<Slider>();
    slider->fillRect = fill;
    // The range is set before the value and matches the tween's target of 100.
    slider->maxValue = 100.0f;
    slider->SetValue(0.0f);
    // Runs for as long as the slider is there: three seconds up to 100, three seconds back, and
    // again, since -1 means endless loops.
    Tweens::Value(*slider, 100.0f, 3.0f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);

    Button* toggle = RoundButton(scene, canvas, "RainButton", {-230, 220}, {0.2f, 0.75f, 0.3f, 1.0f}, "Pause rain");
    // A child of the button, anchored to the middle of its top edge, so the burst starts there
    // wherever the button is placed.
    Handle<ParticleBurst> burst(Element(scene, "Burst", &toggle->gameObject(), {0.5f, 1.0f}, {0, 0}, {10, 10})
                                    ->gameObject()
                                    .AddComponent<ParticleBurst>());
    Handle<CoinRain> rainHandle(&rain);
    Handle<Text> caption(toggle->gameObject().GetComponentInChildren<Text>());
    // The listener outlives Build, so it captures handles by value and looks each object up again
    // on every press.
    toggle->AddListener([rainHandle, caption, burst] {
        CoinRain* coinRain = rainHandle.Get();
        if (!coinRain) return;
        // Only the enabled flag changes. The rain's drop count is not reset, so resuming continues
        // towards the same limit.
        coinRain->SetEnabled(!coinRain->enabled());
        // Read after the switch, so the caption names what the next press will do.
        if (Text* text = caption.Get())
            text->text = coinRain->enabled() ? "Pause rain" : "<color=#FFD54A>Resume</color>";
        if (ParticleBurst* coins = burst.Get()) coins->Play();
    });
    Button* locked = RoundButton(scene, canvas, "LockedButton", {230, 220}, {0.2f, 0.45f, 1.0f, 1.0f}, "Locked");
    // This button gets no listener and is there to show the disabled state.
    locked->interactable = false;
}
