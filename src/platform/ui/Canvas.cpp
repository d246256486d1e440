/*
 * Derives one uniform scale from the screen and measures the canvas with it.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Screen.h"

float Canvas::scaleFactor() const {
    const float x = static_cast<float>(Screen::width()) / std::max(1.0f, referenceResolution.x);
    const float y = static_cast<float>(Screen::height()) / std::max(1.0f, referenceResolution.y);
    // The smaller ratio fits both axes: 1080x2400 pixels against 1080x1920 gives min(1, 1.25) = 1.
    // The floor keeps size() from dividing by zero.
    return std::max(1e-4f, std::min(x, y));
}

glm::vec2 Canvas::size() const {
    return glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}
