/*
 * Reads the settings file's backend section over the caller's defaults, handing the nested
 * embedded part to its own reader.
 */
#include "app/BackendSettings.h"

void ReadBackendSettings(SettingsReader section, BackendSettings& settings) {
    section.WebAddress("address", settings.address, "the embedded service");
    section.Text("titleId", settings.titleId);
    // Checked after the read, so it judges the title id in effect: empty text is refused.
    section.Require("titleId", !settings.titleId.empty(), "a title id that is not empty");
    section.Duration("timeoutMs", settings.timeout, kBackendTimeoutMs);
    section.WebAddress("probeAddress", settings.probeAddress, "the backend's own");
    section.Text("storePageAddress", settings.storePageAddress);
    section.Number("coinSyncSeconds", settings.coinSyncSeconds, kCoinSyncSeconds);
    ReadBackendConfig(section.Section("embedded"), settings.embedded);
}
