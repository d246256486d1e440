/*
 * Settles on a page within range, then brings pages, label and buttons into line with it.
 */
#include "scenes/PageFlipper.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void PageFlipper::ShowPage(int index) {
    // Without pages this is 0, not -1, so the clamp keeps a valid range and the label reads "1 /
    // 1".
    const int last = std::max(static_cast<int>(pages.size()) - 1, 0);
    current = std::clamp(index, 0, last);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (GameObject* page = pages[i].Get()) page->SetActive(static_cast<int>(i) == current);
    }
    if (Text* label = pageLabel.Get()) label->text = fmt::format("{} / {}", current + 1, last + 1);
    if (Button* previous = previousButton.Get()) previous->interactable = current > 0;
    if (Button* next = nextButton.Get()) next->interactable = current < last;
}
