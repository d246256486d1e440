#include "app/Autoplayer.h"

#include <optional>

#include "platform/core/GameObject.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "scenes/AdCardView.h"
#include "scenes/ScreenLayout.h"

namespace {
// The part of the playfield a player can see and tap, in world units on its surface.
constexpr float kTapHalfWidth = 2.5f;
constexpr float kTapBack = -2.2f;
constexpr float kTapFront = 6.5f;

// A player taps the machine, not the HUD's buttons over it (which would open panels that then hold every later
// tap): a spot under the HUD is drawn again, a few times at most. Over an open popup, taps land on it as a
// player's would, and sooner or later one closes it.
constexpr int kDrawsPerTap = 8;

bool UnderTheHud(glm::vec2 screen) {
    const UiSystem* ui = UiSystem::Current();
    const RectTransform* element = ui ? ui->ElementAt(screen) : nullptr;
    const Canvas* canvas = element ? element->gameObject().GetComponentInParent<Canvas>() : nullptr;
    return canvas && canvas->sortingOrder == ScreenLayout::kHudLayer;
}

// The middle of `element` on the screen, where a finger taps it.
glm::vec2 MiddleOf(const RectTransform& element) {
    const auto corners = element.CanvasCorners();
    const Canvas* canvas = element.gameObject().GetComponentInParent<Canvas>();
    return (corners[0] + corners[2]) * 0.5f * (canvas ? canvas->scaleFactor() : 1.0f);
}

// An advert the taps opened covers the playfield, and only its corner button, which no playfield spot reaches,
// closes it: a player watches it to the end and then closes it, taking the reward.
struct AdvertOnScreen {
    bool shown = false;
    std::optional<glm::vec2> close;  ///< where to tap once the reward is earned
};

AdvertOnScreen AdvertAt(glm::vec2 screen) {
    const UiSystem* ui = UiSystem::Current();
    const RectTransform* element = ui ? ui->ElementAt(screen) : nullptr;
    const AdCardView* card = element ? element->gameObject().GetComponentInParent<AdCardView>() : nullptr;
    if (!card) return {};
    const Button* close = card->closeButton();
    const RectTransform* button = close ? close->gameObject().GetComponent<RectTransform>() : nullptr;
    if (!card->rewardEarned() || !button) return {true, std::nullopt};
    return {true, MiddleOf(*button)};
}

std::optional<glm::vec2> SpotToTap(const Camera& camera, std::mt19937& random) {
    std::uniform_real_distribution<float> across(-kTapHalfWidth, kTapHalfWidth);
    std::uniform_real_distribution<float> along(kTapBack, kTapFront);
    for (int draw = 0; draw < kDrawsPerTap; ++draw) {
        const float x = across(random);
        const glm::vec3 spot{x, 0.0f, along(random)};
        const glm::vec2 screen(camera.WorldToScreenPoint(spot));
        if (const AdvertOnScreen advert = AdvertAt(screen); advert.shown) return advert.close;
        if (!UnderTheHud(screen)) return screen;
    }
    return std::nullopt;
}

}  // namespace

Autoplayer::Autoplayer(ScriptedInput& input, double tapsPerSecond, std::uint32_t seed)
    : input(input), interval(tapsPerSecond > 0.0 ? 1.0 / tapsPerSecond : 0.0), random(seed) {}

void Autoplayer::BeforeFrame(float frameSeconds) {
    if (interval <= 0.0) return;
    sinceLastTap += frameSeconds;
    const Camera* camera = Camera::main();
    while (sinceLastTap >= interval) {
        sinceLastTap -= interval;
        if (!camera) continue;
        if (const std::optional<glm::vec2> screen = SpotToTap(*camera, random)) input.Tap(*screen);
    }
}
