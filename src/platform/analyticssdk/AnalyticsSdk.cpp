/*
 * Finds the running engine's analytics system, or null without an engine.
 */
#include "platform/analyticssdk/AnalyticsSdk.h"

#include "platform/core/Engine.h"

AnalyticsSdk* AnalyticsSdk::Current() {
    return Engine::Exists() ? Engine::Current().GetSystem<AnalyticsSdk>() : nullptr;
}
