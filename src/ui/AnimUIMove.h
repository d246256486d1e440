#pragma once

#include <glm/vec2.hpp>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/tween/Ease.h"

class RectTransform;

/// Slides its interface element in from `posFrom` to `posTo` each time the element is shown: a frame after the
/// showing the element jumps to `posFrom`, and 0.1 s later it glides to `posTo`.
class AnimUIMove final : public ComponentT<AnimUIMove> {
public:
    glm::vec2 posFrom{0.0f};  ///< anchored position the slide starts from
    glm::vec2 posTo{0.0f};    ///< anchored position it comes to rest at
    float timeMove = 0.5f;    ///< seconds of the glide
    Ease ease = Ease::OutQuad;

    static constexpr float kStartDelaySeconds = 0.1f;

    /// Runs the slide again from `posFrom`.
    void StartAnimation();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    Routine Slide(int slide);

    Handle<RectTransform> rect;  // the element's own, taken at creation
    int slides = 0;              // slides started; only the latest moves the element
};
