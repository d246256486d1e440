/*
 * Builds the full-screen advert card once, in code, and then reuses it for each advert. Create
 * lays out the parts, wires the two buttons and leaves the card hidden; Show fills in one advert,
 * SetSecondsLeft moves the countdown on, and Hide puts the card away. The advert on display is
 * kept in one field, which supplies the duration for the progress bar and the actions for the
 * buttons, so Show has to come before SetSecondsLeft.
 */
#include "ads/AdCardView.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

namespace {

// Colours are red, green, blue and alpha from 0 to 1. An alpha of 0.88 lets a little of the game
// show through behind the card.
const glm::vec4 kBackdrop{0.03f, 0.04f, 0.12f, 0.88f};
const glm::vec4 kCardNavy{0.13f, 0.11f, 0.32f, 1.0f};
const glm::vec4 kHeaderPurple{0.38f, 0.22f, 0.72f, 1.0f};
const glm::vec4 kSea{0.10f, 0.36f, 0.62f, 1.0f};
const glm::vec4 kDeepSea{0.05f, 0.20f, 0.42f, 1.0f};
const glm::vec4 kGold{1.0f, 0.80f, 0.26f, 1.0f};
const glm::vec4 kWatchBlue{0.20f, 0.45f, 1.0f, 1.0f};
const glm::vec4 kSkipGrey{0.22f, 0.22f, 0.30f, 0.95f};
const glm::vec4 kCollectGreen{0.20f, 0.75f, 0.30f, 1.0f};
const glm::vec4 kTrack{0.0f, 0.0f, 0.0f, 0.45f};

/// The card's parts are laid out from a few boxes, all in canvas units.
struct Box {
    // The point of the parent that the element hangs from, as fractions: {0.5, 1.0} is the middle
    // of the top edge, {0.5, 0.0} the middle of the bottom edge.
    glm::vec2 anchor;
    // Offset from the anchor, y upwards. The layout treats it as the element's centre: the header
    // is 120 high and sits at y -60, half its height, so it lies flush with the card's top edge.
    glm::vec2 position;
    glm::vec2 size;
};

RectTransform* AddElement(Scene& scene, const char* name, GameObject& parent, const Box& box) {
    auto* element = scene.CreateObject(name, &parent)->AddComponent<RectTransform>();
    // Both anchors on one point make the element's size independent of its parent's, so the box's
    // size can be used as it is.
    element->anchorMin = element->anchorMax = box.anchor;
    element->anchoredPosition = box.position;
    element->sizeDelta = box.size;
    return element;
}

UiImage* AddPanel(Scene& scene, const char* name, GameObject& parent, const Box& box, glm::vec4 color,
                  float cornerRadius) {
    auto* image = AddElement(scene, name, parent, box)->gameObject().AddComponent<UiImage>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    return image;
}

Text* AddText(Scene& scene, const char* name, GameObject& parent, const Box& box, float fontSize) {
    auto* text = AddElement(scene, name, parent, box)->gameObject().AddComponent<Text>();
    text->fontSize = fontSize;
    return text;
}

/// A harbour at dusk drawn from panels: sky, the lantern light, the sea.
void AddPicture(Scene& scene, GameObject& card) {
    // Light, sea and play sign are children of the picture, so their anchors are fractions of its
    // 820 by 560 area and they move along with it.
    GameObject& picture =
        AddPanel(scene, "Picture", card, {{0.5f, 1.0f}, {0, -520}, {820, 560}}, kSea, 32)->gameObject();
    AddPanel(scene, "Light", picture, {{0.72f, 0.68f}, {0, 0}, {190, 190}}, kGold, 0)->icon = IconKind::Circle;
    AddPanel(scene, "Sea", picture, {{0.5f, 0.0f}, {0, 110}, {820, 220}}, kDeepSea, 32);
    AddPanel(scene, "Play", picture, {{0.5f, 0.5f}, {0, 10}, {150, 150}}, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), 0)->icon =
        IconKind::Play;
}

}  // namespace

AdCardView* AdCardView::Create(Scene& scene) {
    GameObject* root = scene.CreateObject("AdCard");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    AdCardView* view = root->AddComponent<AdCardView>();

    // The backdrop takes every press, so nothing under the advert reacts to it.
    RectTransform* backdrop =
        AddPanel(scene, "Backdrop", *root, {}, kBackdrop, 0)->gameObject().GetComponent<RectTransform>();
    // The empty box gave the backdrop no size of its own; stretching is what makes it cover the
    // whole canvas.
    backdrop->StretchToParent();

    GameObject& card =
        AddPanel(scene, "Card", *root, {{0.5f, 0.5f}, {0, -40}, {940, 1380}}, kCardNavy, 48)->gameObject();
    GameObject& header =
        AddPanel(scene, "Header", card, {{0.5f, 1.0f}, {0, -60}, {940, 120}}, kHeaderPurple, 48)->gameObject();
    AddText(scene, "Sponsored", header, {{0.5f, 0.5f}, {0, 0}, {860, 100}}, 46)->text = "Sponsored";
    AddPicture(scene, card);
    // Headline and tagline get no text here, as they differ from advert to advert; Show sets them.
    view->headline = AddText(scene, "Headline", card, {{0.5f, 0.5f}, {0, -160}, {860, 120}}, 68);
    view->headline->color = kGold;
    view->tagline = AddText(scene, "Tagline", card, {{0.5f, 0.5f}, {0, -300}, {820, 150}}, 44);

    // A corner radius of half the height gives fully round ends: 65 for a height of 130 here, 50
    // for 100 on the close button, 12 for 24 on the progress track.
    UiImage* learnMoreFace = AddPanel(scene, "LearnMore", card, {{0.5f, 0.0f}, {0, 150}, {560, 130}}, kWatchBlue, 65);
    AddText(scene, "Caption", learnMoreFace->gameObject(), {{0.5f, 0.5f}, {0, 0}, {540, 120}}, 52)->text = "Learn more";
    view->learnMore = learnMoreFace->gameObject().AddComponent<Button>();
    // The listener holds a handle instead of the bare pointer, so a press that arrives after the
    // view is gone does nothing.
    view->learnMore->AddListener([view = Handle<AdCardView>(view)] {
        if (AdCardView* target = view.Get()) target->OnAdvertClicked();
    });

    // Countdown, progress track and close button hang from the root, not the card, so they keep to
    // the top of the canvas wherever the card is placed.
    view->countdown = AddText(scene, "Countdown", *root, {{0.5f, 1.0f}, {-60, -110}, {700, 90}}, 52);
    UiImage* track = AddPanel(scene, "Progress", *root, {{0.5f, 1.0f}, {0, -190}, {940, 24}}, kTrack, 12);
    RectTransform* fill =
        AddPanel(scene, "Fill", track->gameObject(), {}, kGold, 12)->gameObject().GetComponent<RectTransform>();
    fill->StretchToParent();
    view->progress = track->gameObject().AddComponent<Slider>();
    view->progress->fillRect = fill;

    UiImage* closeFace = AddPanel(scene, "Close", *root, {{1.0f, 1.0f}, {-150, -110}, {240, 100}}, kSkipGrey, 50);
    view->closeFace = closeFace;
    // Shifted 25 to the left to make room for the cross. On the 240 wide button the caption spans
    // 20 to 170 from the left edge and the cross 173 to 217, so a wider caption box would run into
    // it.
    view->closeCaption = AddText(scene, "Caption", closeFace->gameObject(), {{0.5f, 0.5f}, {-25, 0}, {150, 90}}, 44);
    AddPanel(scene, "Cross", closeFace->gameObject(), {{1.0f, 0.5f}, {-45, 0}, {44, 44}}, glm::vec4(1.0f), 0)->icon =
        IconKind::Cross;
    view->close = closeFace->gameObject().AddComponent<Button>();
    view->close->AddListener([view = Handle<AdCardView>(view)] {
        if (AdCardView* target = view.Get()) target->OnCloseClicked();
    });

    // Adverts can outlast a scene change, so the card must not be removed with the scene it was
    // created in.
    DontDestroyOnLoad(root);
    root->SetActive(false);
    return view;
}

void AdCardView::Show(const AdCard& card) {
    // Stored first, because SetSecondsLeft below reads the duration from it.
    shown = card;
    headline->text = card.headline;
    tagline->text = card.tagline;
    // The range is set before SetSecondsLeft writes a value, so the bar is never filled against
    // the previous advert's duration.
    progress->maxValue = card.durationSeconds;
    SetSecondsLeft(card.durationSeconds);
    gameObject().SetActive(true);
}

void AdCardView::SetSecondsLeft(float secondsLeft) {
    const bool earned = secondsLeft <= 0.0f;
    // The bar shows time watched, not time left: with 12.3 of 30 seconds left it stands at 17.7
    // and the countdown reads 13.
    progress->SetValue(shown.durationSeconds - secondsLeft);
    // Rounding up means the countdown shows at least 1 until the reward is earned; 0.2 seconds
    // left still reads 1, never 0.
    countdown->text = earned ? std::string("<color=#4FFF2F>Reward earned!</color>")
                             : fmt::format("Reward in {} s", static_cast<int>(std::ceil(secondsLeft)));
    // Only the look changes at this point. A press runs the same close action before and after the
    // reward is earned.
    closeCaption->text = earned ? "Close" : "Skip";
    closeFace->color = earned ? kCollectGreen : kSkipGrey;
}

void AdCardView::Hide() {
    shown = {};
    gameObject().SetActive(false);
}

bool AdCardView::isShown() const { return gameObject().activeSelf(); }

Button* AdCardView::closeButton() const { return close.Get(); }

Button* AdCardView::advertButton() const { return learnMore.Get(); }

// The actions are copied first: closing hides the card, which lets go of them.
void AdCardView::OnCloseClicked() {
    if (const auto action = shown.close) action();
}

void AdCardView::OnAdvertClicked() {
    // An advert without a click action simply ignores the press.
    if (const auto action = shown.click) action();
}
