/*
 * Overlays settings from JSON, and then the environment, onto a ServiceSettings that already holds
 * its defaults. File and text input both end in `Read`, which hands each section to a function
 * that writes straight into the matching struct. Problems are gathered by the readers and checked
 * once, after the last section.
 */
#include "app/ServiceSettings.h"

#include <cstdlib>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using Shown = SettingsReader::Shown;

void ReadAdverts(SettingsReader section, AdvertSettings& adverts) {
    section.Text("sdkKey", adverts.sdkKey, Shown::TypeOnly);
    section.Text("userId", adverts.userId);
    section.Text("rewardedAdUnitId", adverts.rewardedAdUnitId);
    // Tests the value now held, whichever source it came from: a file that leaves the member out
    // passes with the default, one that sets it to "" fails.
    section.Require("rewardedAdUnitId", !adverts.rewardedAdUnitId.empty(), "an ad unit id that is not empty");
    SettingsReader local = section.Section("local");
    LocalAdNetworkSettings& network = adverts.localNetwork;
    local.Number("fillRate", network.fillRate, {0.0, 1.0});
    local.Number("fillLatencySeconds", network.fillLatencySeconds, {0.0, 60.0});
    local.Number("initializeLatencySeconds", network.initializeLatencySeconds, {0.0, 60.0});
    local.Number("advertSeconds", network.advertSeconds, {0.5, 600.0});
    local.Number("revenuePerImpression", network.revenuePerImpression, {0.0, 1000.0});
}

void ReadAnalytics(SettingsReader section, AnalyticsSettings& analytics) {
    section.WebAddress("endpoint", analytics.endpoint, "keeping events queued");
    section.Text("sdkKey", analytics.sdkKey, Shown::TypeOnly);
    section.Integer("pendingCap", analytics.pendingCap, {1, 1000000});
    section.Integer("historyCap", analytics.historyCap, {0, 1000000});
    section.Number("firstRetrySeconds", analytics.firstRetrySeconds, {0.01, 3600.0});
    section.Number("maxRetrySeconds", analytics.maxRetrySeconds, {0.01, 86400.0});
    // Each delay can be within its own range and the pair still be wrong: a first retry of 10 with
    // a maximum of 5 fails here. A file that sets only one of them is checked against the other's
    // current value.
    section.Require("maxRetrySeconds", analytics.maxRetrySeconds >= analytics.firstRetrySeconds,
                    fmt::format("at least firstRetrySeconds ({})", analytics.firstRetrySeconds));
    section.Number("requestTimeoutSeconds", analytics.requestTimeoutSeconds, {0.1, 600.0});
}

void ReadStore(SettingsReader section, StoreSettings& store) {
    section.Text("applicationId", store.applicationId);
    // main ignores the result of ApplicationId::Set and relies on this check.
    section.Require("applicationId", ApplicationId::IsValid(store.applicationId),
                    "an application identifier such as com.lanternbay.game");
    section.Text("termsUrl", store.documents.terms);
    section.Text("privacyUrl", store.documents.privacy);
}

}  // namespace

Status ServiceSettings::ReadFile(const std::filesystem::path& file) {
    const Result<nlohmann::json> root = ReadSettingsFile(file);
    if (!root) return root.error();
    return Read(*root, file.string());
}

Status ServiceSettings::ReadText(std::string_view text, std::string_view source) {
    const Result<nlohmann::json> root = ParseSettings(text, source);
    if (!root) return root.error();
    return Read(*root, source);
}

Status ServiceSettings::Read(const nlohmann::json& root, std::string_view source) {
    SettingsReader sections(root, "");
    ReadAdverts(sections.Section("adverts"), adverts);
    ReadAnalytics(sections.Section("analytics"), analytics);
    ReadBackendSettings(sections.Section("backend"), backend);
    ReadStore(sections.Section("store"), store);
    // The sections have already written into the members by now, so after a failure the settings
    // may be partly overlaid and the caller should not go on with them.
    if (const Status read = sections.status(); !read) {
        return Fail(2, fmt::format("{}: {}", source, read.error().message));
    }
    return {};
}

// Call it after the file is read: both write the same fields and the last one wins. An unset
// variable leaves the key as it was.
void ServiceSettings::ApplyEnvironment() {
    if (const char* value = std::getenv("LANTERNBAY_ADS_SDK_KEY")) adverts.sdkKey = value;
    analytics.ApplyEnvironment();
}
