#include "app/BackendSettings.h"

#include <nlohmann/json.hpp>

Status ReadBackendSettings(const nlohmann::json& section, BackendSettings& settings) {
    settings.address = section.value("address", settings.address);
    settings.titleId = section.value("titleId", settings.titleId);
    settings.timeout = std::chrono::milliseconds(section.value("timeoutMs", settings.timeout.count()));
    settings.probeAddress = section.value("probeAddress", settings.probeAddress);
    settings.storePageAddress = section.value("storePageAddress", settings.storePageAddress);
    settings.coinSyncSeconds = section.value("coinSyncSeconds", settings.coinSyncSeconds);
    const std::string& address = settings.address;
    if (!address.empty() && !address.starts_with("https://") && !address.starts_with("http://"))
        return Fail(2, "backend.address must be an http or https address");
    if (settings.titleId.empty()) return Fail(2, "backend.titleId must not be empty");
    if (settings.timeout.count() <= 0) return Fail(2, "backend.timeoutMs must be positive");
    if (!(settings.coinSyncSeconds > 0.0f)) return Fail(2, "backend.coinSyncSeconds must be positive");
    if (section.contains("embedded")) {
        const Status embedded = ReadBackendConfig(section.at("embedded"), settings.embedded);
        if (!embedded) return Fail(2, "backend.embedded: " + embedded.error().message);
    }
    return {};
}
