/*
 * Overrides endpoint and key from the environment: an unset variable changes nothing, one set to
 * empty clears its setting.
 */
#include "platform/analyticssdk/AnalyticsSettings.h"

#include <cstdlib>

void AnalyticsSettings::ApplyEnvironment() {
    if (const char* value = std::getenv("LANTERNBAY_ANALYTICS_ENDPOINT")) endpoint = value;
    if (const char* value = std::getenv("LANTERNBAY_ANALYTICS_SDK_KEY")) sdkKey = value;
}
