/*
 * Schedules its own object's destruction as soon as it wakes.
 */
#include "progression/LevelUpEffect.h"

#include "platform/core/Scene.h"

void LevelUpEffect::Awake() { Destroy(&gameObject(), kLifetimeSeconds); }
