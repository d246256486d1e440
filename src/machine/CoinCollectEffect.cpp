/*
 * Schedules its own object's removal on waking, so creators need no cleanup.
 */
#include "machine/CoinCollectEffect.h"

#include "platform/core/Scene.h"

void CoinCollectEffect::Awake() { Destroy(&gameObject(), kLifetimeSeconds); }
