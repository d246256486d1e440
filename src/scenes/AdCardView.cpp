/*
 * Builds the advert card once from panels, labels and buttons, then reuses it for each advert.
 * Create leaves it hidden with empty texts; Show fills it from the advert and starts the countdown
 * display, SetSecondsLeft moves it on, and Hide clears the advert and switches the card off. The
 * card does not run the clock itself: the seconds come from its caller. Presses go to the actions
 * the current advert brought along.
 */
#include "scenes/AdCardView.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/ScreenLayout.h"
#include "scenes/UiBuilder.h"

namespace {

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

/// A harbour at dusk drawn from panels: sky, the lantern light, the sea.
void AddPicture(Scene& scene, GameObject& card) {
    RectTransform* picture = UiBuilder::Element(scene, "Picture", &card, {0.5f, 1.0f}, {0, -520}, {820, 560});
    UiBuilder::Fill(*picture, kSea, 32);
    // Despite its name this is the picture panel itself, the parent of the light, the sea and the
    // play sign.
    GameObject* sky = &picture->gameObject();
    UiBuilder::Icon(*UiBuilder::Element(scene, "Light", sky, {0.72f, 0.68f}, {0, 0}, {190, 190}), IconKind::Circle,
                    kGold);
    UiBuilder::Fill(*UiBuilder::Element(scene, "Sea", sky, {0.5f, 0.0f}, {0, 110}, {820, 220}), kDeepSea, 32);
    UiBuilder::Icon(*UiBuilder::Element(scene, "Play", sky, {0.5f, 0.5f}, {0, 10}, {150, 150}), IconKind::Play,
                    glm::vec4(1.0f, 1.0f, 1.0f, 0.85f));
}

}  // namespace

AdCardView* AdCardView::Create(Scene& scene) {
    GameObject* root = UiBuilder::CreateCanvas(scene, "AdCard", ScreenLayout::kAdvertLayer);
    // The card's parts are kept in handles on this component, so Show and SetSecondsLeft can reach
    // them without searching the canvas by name.
    AdCardView* view = root->AddComponent<AdCardView>();

    // The backdrop takes every press, so nothing under the advert reacts to it.
    UiBuilder::Fill(*UiBuilder::Cover(scene, "Backdrop", root), kBackdrop);

    RectTransform* card = UiBuilder::Element(scene, "Card", root, {0.5f, 0.5f}, {0, -40}, {940, 1380});
    UiBuilder::Fill(*card, kCardNavy, 48);
    GameObject* face = &card->gameObject();
    RectTransform* header = UiBuilder::Element(scene, "Header", face, {0.5f, 1.0f}, {0, -60}, {940, 120});
    UiBuilder::Fill(*header, kHeaderPurple, 48);
    UiBuilder::Label(*UiBuilder::Element(scene, "Sponsored", &header->gameObject(), {0.5f, 0.5f}, {0, 0}, {860, 100}),
                     "Sponsored", 46);
    AddPicture(scene, *face);
    // The headline and tagline start empty, as do the countdown and the close caption; Show gives
    // them their texts.
    view->headline =
        UiBuilder::Label(*UiBuilder::Element(scene, "Headline", face, {0.5f, 0.5f}, {0, -160}, {860, 120}), "", 68);
    view->headline->color = kGold;
    view->tagline =
        UiBuilder::Label(*UiBuilder::Element(scene, "Tagline", face, {0.5f, 0.5f}, {0, -300}, {820, 150}), "", 44);
    view->learnMore = UiBuilder::CaptionButton(scene, "LearnMore", face, {0.5f, 0.0f}, {0, 150}, kWatchBlue,
                                               "Learn more", {560, 130}, 52);
    // The listener holds a handle instead of the raw pointer, so a press after the card is gone
    // does nothing.
    view->learnMore->AddListener([view = Handle<AdCardView>(view)] {
        if (AdCardView* target = view.Get()) target->OnAdvertClicked();
    });

    view->countdown =
        UiBuilder::Label(*UiBuilder::Element(scene, "Countdown", root, {0.5f, 1.0f}, {-60, -110}, {700, 90}), "", 52);
    RectTransform* track = UiBuilder::Element(scene, "Progress", root, {0.5f, 1.0f}, {0, -190}, {940, 24});
    UiBuilder::Fill(*track, kTrack, 12);
    RectTransform* fill = UiBuilder::Cover(scene, "Fill", &track->gameObject());
    UiBuilder::Fill(*fill, kGold, 12);
    view->progress = track->gameObject().AddComponent<Slider>();
    // The slider drives the gold fill, which covers the track, so the bar grows as the advert
    // plays.
    view->progress->fillRect = fill;

    RectTransform* close = UiBuilder::Element(scene, "Close", root, {1.0f, 1.0f}, {-150, -110}, {240, 100});
    view->closeFace = UiBuilder::Fill(*close, kSkipGrey, 50);
    GameObject* closeObject = &close->gameObject();
    view->closeCaption =
        UiBuilder::Label(*UiBuilder::Element(scene, "Caption", closeObject, {0.5f, 0.5f}, {-25, 0}, {150, 90}), "", 44);
    UiBuilder::Icon(*UiBuilder::Element(scene, "Cross", closeObject, {1.0f, 0.5f}, {-45, 0}, {44, 44}),
                    IconKind::Cross);
    view->close = closeObject->AddComponent<Button>();
    view->close->AddListener([view = Handle<AdCardView>(view)] {
        if (AdCardView* target = view.Get()) target->OnCloseClicked();
    });

    DontDestroyOnLoad(root);
    // Hidden last, once each part is built; the card appears only when Show switches it on.
    root->SetActive(false);
    return view;
}

void AdCardView::Show(const AdCard& card) {
    // Must come first: SetSecondsLeft below works out the progress from shown.durationSeconds,
    // which would still belong to the previous advert.
    shown = card;
    headline->text = card.headline;
    tagline->text = card.tagline;
    progress->maxValue = card.durationSeconds;
    // Starting at the full duration also resets the bar, the caption and the button colour that an
    // earlier, finished advert left behind.
    SetSecondsLeft(card.durationSeconds);
    gameObject().SetActive(true);
}

// With a 15-second advert and 4.2 seconds left, the bar stands at 10.8 of 15 and the text reads
// "Reward in 5 s". Rounding up keeps the text from showing 0 before the reward is earned; at 0 or
// below, the text, caption and colour switch together.
void AdCardView::SetSecondsLeft(float secondsLeft) {
    earned = secondsLeft <= 0.0f;
    progress->SetValue(shown.durationSeconds - secondsLeft);
    countdown->text = earned ? std::string("<color=#4FFF2F>Reward earned!</color>")
                             : fmt::format("Reward in {} s", static_cast<int>(std::ceil(secondsLeft)));
    closeCaption->text = earned ? "Close" : "Skip";
    closeFace->color = earned ? kCollectGreen : kSkipGrey;
}

void AdCardView::Hide() {
    // Lets go of the advert's close and click actions along with whatever they captured. The
    // earned flag is not touched and keeps its last value until the next Show.
    shown = {};
    gameObject().SetActive(false);
}

bool AdCardView::isShown() const { return gameObject().activeSelf(); }

Button* AdCardView::closeButton() const { return close.Get(); }

Button* AdCardView::advertButton() const { return learnMore.Get(); }

// The actions are copied first: closing hides the card, which lets go of them.
void AdCardView::OnCloseClicked() {
    // An empty action is skipped, so an advert may come without one.
    if (const auto action = shown.close) action();
}

void AdCardView::OnAdvertClicked() {
    if (const auto action = shown.click) action();
}
