/*
 * Turns saved-up frame time into random copies of the templates, one per interval, until the
 * limit; a long frame can drop several.
 */
#include "scenes/CoinRain.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

void CoinRain::Update() {
    sinceDrop += Time::deltaTime();
    while (sinceDrop >= interval && dropCount < maxDrops && !templates.empty()) {
        sinceDrop -= interval;
        Drop();
    }
}

void CoinRain::Drop() {
    std::size_t choice = 0;
    if (templates.size() > 1 && Random::value() > commonShare) {
        // With four templates Range gets 0 and 3, and its result plus 1 must be 1 to 3, so the int
        // Range has to exclude its upper end.
        choice = 1 + static_cast<std::size_t>(Random::Range(0, static_cast<int>(templates.size()) - 1));
    }
    const GameObject* source = templates[choice].Get();
    // An empty handle uses up its interval but does not count towards maxDrops.
    if (!source) return;
    const glm::vec3 position{Random::Range(areaMin.x, areaMax.x), Random::Range(areaMin.y, areaMax.y),
                             Random::Range(areaMin.z, areaMax.z)};
    const glm::vec3 tumble{Random::Range(-40.0f, 40.0f), Random::Range(0.0f, 360.0f), Random::Range(-40.0f, 40.0f)};
    Instantiate(*source, position, EulerDegrees(tumble));
    ++dropCount;
}
