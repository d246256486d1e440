#include "platform/render/Light.h"

#include <algorithm>

Light* Light::main() { return enabledLights.empty() ? nullptr : enabledLights.front(); }

// OnDisable runs before any removal, so the list never holds a dead light.
void Light::OnEnable() { enabledLights.push_back(this); }

void Light::OnDisable() { std::erase(enabledLights, this); }
