#include "app/ServiceSettings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

Status ReadAdverts(const Json& section, AdvertSettings& adverts) {
    adverts.sdkKey = section.value("sdkKey", adverts.sdkKey);
    adverts.userId = section.value("userId", adverts.userId);
    adverts.rewardedAdUnitId = section.value("rewardedAdUnitId", adverts.rewardedAdUnitId);
    if (adverts.rewardedAdUnitId.empty()) return Fail(2, "adverts.rewardedAdUnitId must not be empty");
    if (!section.contains("local")) return {};
    const Json& local = section.at("local");
    LocalAdNetworkSettings& network = adverts.localNetwork;
    network.fillRate = local.value("fillRate", network.fillRate);
    network.fillLatencySeconds = local.value("fillLatencySeconds", network.fillLatencySeconds);
    network.initializeLatencySeconds = local.value("initializeLatencySeconds", network.initializeLatencySeconds);
    network.advertSeconds = local.value("advertSeconds", network.advertSeconds);
    network.revenuePerImpression = local.value("revenuePerImpression", network.revenuePerImpression);
    if (!(network.fillRate >= 0.0f && network.fillRate <= 1.0f))
        return Fail(2, "adverts.local.fillRate must be from 0 to 1");
    if (!(network.fillLatencySeconds >= 0.0f) || !(network.initializeLatencySeconds >= 0.0f))
        return Fail(2, "adverts.local latencies must not be negative");
    if (!(network.advertSeconds > 0.0f)) return Fail(2, "adverts.local.advertSeconds must be positive");
    if (!std::isfinite(network.revenuePerImpression) || network.revenuePerImpression < 0.0)
        return Fail(2, "adverts.local.revenuePerImpression must be a non-negative amount");
    return {};
}

Status ReadAnalytics(const Json& section, AnalyticsSettings& analytics) {
    analytics.endpoint = section.value("endpoint", analytics.endpoint);
    analytics.sdkKey = section.value("sdkKey", analytics.sdkKey);
    // Read signed, so that a negative count is refused rather than wrapped into a huge one.
    const auto pendingCap = section.value("pendingCap", static_cast<std::int64_t>(analytics.pendingCap));
    const auto historyCap = section.value("historyCap", static_cast<std::int64_t>(analytics.historyCap));
    if (pendingCap <= 0 || historyCap < 0)
        return Fail(2, "analytics.pendingCap must be positive, historyCap not negative");
    analytics.pendingCap = static_cast<std::size_t>(pendingCap);
    analytics.historyCap = static_cast<std::size_t>(historyCap);
    analytics.firstRetrySeconds = section.value("firstRetrySeconds", analytics.firstRetrySeconds);
    analytics.maxRetrySeconds = section.value("maxRetrySeconds", analytics.maxRetrySeconds);
    analytics.requestTimeoutSeconds = section.value("requestTimeoutSeconds", analytics.requestTimeoutSeconds);
    const std::string& endpoint = analytics.endpoint;
    if (!endpoint.empty() && !endpoint.starts_with("https://") && !endpoint.starts_with("http://"))
        return Fail(2, "analytics.endpoint must be an http or https address");
    if (!(analytics.firstRetrySeconds > 0.0f) || !(analytics.maxRetrySeconds >= analytics.firstRetrySeconds))
        return Fail(2, "analytics retries need 0 < firstRetrySeconds <= maxRetrySeconds");
    if (!(analytics.requestTimeoutSeconds > 0.0f)) return Fail(2, "analytics.requestTimeoutSeconds must be positive");
    return {};
}

Status ReadStore(const Json& section, StoreSettings& store) {
    store.applicationId = section.value("applicationId", store.applicationId);
    store.documents.terms = section.value("termsUrl", store.documents.terms);
    store.documents.privacy = section.value("privacyUrl", store.documents.privacy);
    if (!ApplicationId::IsValid(store.applicationId))
        return Fail(2,
                    fmt::format("store.applicationId is not an application identifier: \"{}\"", store.applicationId));
    return {};
}

}  // namespace

Status ServiceSettings::ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return Fail(2, fmt::format("cannot open {}", file.string()));
    const Json root = Json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return Fail(2, fmt::format("{} is not a JSON object", file.string()));
    try {
        if (root.contains("adverts")) {
            if (Status read = ReadAdverts(root.at("adverts"), adverts); !read)
                return Fail(2, fmt::format("{}: {}", file.string(), read.error().message));
        }
        if (root.contains("analytics")) {
            if (Status read = ReadAnalytics(root.at("analytics"), analytics); !read)
                return Fail(2, fmt::format("{}: {}", file.string(), read.error().message));
        }
        if (root.contains("backend")) {
            if (Status read = ReadBackendSettings(root.at("backend"), backend); !read)
                return Fail(2, fmt::format("{}: {}", file.string(), read.error().message));
        }
        if (root.contains("store")) {
            if (Status read = ReadStore(root.at("store"), store); !read)
                return Fail(2, fmt::format("{}: {}", file.string(), read.error().message));
        }
    } catch (const Json::exception& problem) {
        // The library's message names the member's type, never its value, so a key cannot leak through it.
        return Fail(2, fmt::format("{}: {}", file.string(), problem.what()));
    }
    return {};
}

void ServiceSettings::ApplyEnvironment() {
    if (const char* value = std::getenv("LANTERNBAY_ADS_SDK_KEY")) adverts.sdkKey = value;
    analytics.ApplyEnvironment();
}
