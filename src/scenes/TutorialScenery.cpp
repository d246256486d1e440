#include "scenes/TutorialScenery.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "scenes/ScreenLayout.h"
#include "scenes/UiBuilder.h"
#include "ui/Tutorial.h"

namespace {

using namespace ScreenLayout;

constexpr glm::vec2 kHandSize{220.0f, 220.0f};
// The hand rocks about its wrist, near the bottom of the picture, so the fingertip taps at the playfield.
constexpr glm::vec2 kWrist{0.5f, 0.1f};
constexpr float kHandWristY = -260.0f;  ///< from the overlay's top
constexpr float kHintHeight = 160.0f;
const glm::vec4 kHintGold{1.0f, 0.86f, 0.35f, 1.0f};
const glm::vec4 kPlateNavy{0.07f, 0.06f, 0.22f, 0.78f};

}  // namespace

void TutorialScenery::Build(Scene& scene) {
    GameObject* canvas = UiBuilder::CreateCanvas(scene, "TutorialCanvas", kTutorialLayer);
    const float height = kTutorialBottom - kTutorialTop;
    RectTransform* overlay =
        UiBuilder::Element(scene, "TutorialOverlay", canvas, {0.5f, 1.0f}, {0.0f, -(kTutorialTop + height * 0.5f)},
                           {2.0f * kCentreBandHalfWidth, height});
    overlay->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false;  // every tap reaches the machine

    RectTransform* hand =
        UiBuilder::Element(scene, "Hand", &overlay->gameObject(), {0.5f, 1.0f}, {0.0f, kHandWristY}, kHandSize);
    hand->pivot = kWrist;
    UiBuilder::Icon(*hand, IconKind::Hand)->raycastTarget = false;
    // On a dark plate, so that gold letters read over a playfield full of gold coins.
    const glm::vec2 hintAt{0.0f, kHintHeight * 0.5f};
    const glm::vec2 plate{2.0f * kCentreBandHalfWidth - 20.0f, kHintHeight};
    UiBuilder::Fill(*UiBuilder::Element(scene, "HintPlate", &overlay->gameObject(), {0.5f, 0.0f}, hintAt, plate),
                    kPlateNavy, 48.0f)
        ->raycastTarget = false;
    Text* hint = UiBuilder::Label(*UiBuilder::Element(scene, "Hint", &overlay->gameObject(), {0.5f, 0.0f}, hintAt,
                                                      plate - glm::vec2(40.0f, 20.0f)),
                                  "Tap to drop\ncoins!", 56.0f);
    hint->color = kHintGold;
    hint->shadowOffset = {4.0f, -5.0f};
    hint->shadowColor = {0.0f, 0.0f, 0.0f, 0.85f};

    Tutorial* tutorial = canvas->AddComponent<Tutorial>();
    tutorial->hand = hand;
    tutorial->text = hint;
}
