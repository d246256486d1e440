/*
 * Feeds JSON settings files to the service settings and checks what is taken over, what keeps its
 * default and what is refused. Each test writes its text to a temporary file and reads it into the
 * fixture's settings object, which starts from the defaults. Refused files are a table of cases
 * run through one parameterised test, and keys from the environment are applied as a separate step
 * after the file is read.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "app/ServiceSettings.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace {

class ServiceSettingsTest : public testing::Test {
protected:
    // The temporary stream is closed at the end of its statement, so the text is fully on disk
    // before ReadFile opens it. The result goes into the `settings` member; the returned status
    // tells only whether the file was accepted.
    Status Read(const std::string& json) {
        const std::filesystem::path file = folder / "settings.json";
        std::ofstream(file) << json;
        return settings.ReadFile(file);
    }

    // GoogleTest builds a new fixture for each test, so neither the file nor values read by one
    // test reach the next.
    TempFolder folder;
    ServiceSettings settings;
};

// The file sets two of the three local network values checked here. The third,
// revenuePerImpression, and the analytics historyCap are left out and must still equal those of a
// freshly built settings struct, so a section is merged and not replaced as a whole.
TEST_F(ServiceSettingsTest, SectionsOverlayTheDefaultsMemberByMember) {
    ASSERT_TRUE(Read(R"({"backend": {"titleId": "X"},
        "adverts": {"sdkKey": "ads-key", "rewardedAdUnitId": "unit-9", "local": {"fillRate": 0.25, "advertSeconds": 4}},
        "analytics": {"endpoint": "https://events.example", "pendingCap": 50}})"));
    EXPECT_EQ(settings.adverts.sdkKey, "ads-key");
    EXPECT_EQ(settings.adverts.rewardedAdUnitId, "unit-9");
    EXPECT_FLOAT_EQ(settings.adverts.localNetwork.fillRate, 0.25f);
    EXPECT_FLOAT_EQ(settings.adverts.localNetwork.advertSeconds, 4.0f);
    EXPECT_DOUBLE_EQ(settings.adverts.localNetwork.revenuePerImpression, LocalAdNetworkSettings{}.revenuePerImpression);
    EXPECT_EQ(settings.analytics.endpoint, "https://events.example");
    EXPECT_EQ(settings.analytics.pendingCap, 50u);
    EXPECT_EQ(settings.analytics.historyCap, AnalyticsSettings{}.historyCap);
}

// Only the privacy address is given, so the terms address beside it has to keep its default.
TEST_F(ServiceSettingsTest, TheStoreSectionSetsTheApplicationAndTheDocuments) {
    ASSERT_TRUE(Read(R"({"store": {"applicationId": "com.example.pusher", "privacyUrl": "https://docs.example/p"}})"));
    EXPECT_EQ(settings.store.applicationId, "com.example.pusher");
    EXPECT_EQ(settings.store.documents.privacy, "https://docs.example/p");
    EXPECT_EQ(settings.store.documents.terms, StoreSettings{}.documents.terms);
}

TEST_F(ServiceSettingsTest, TheShippedFileHoldsTheDefaultsAndNoKeys) {
    // Without the variable the path is relative to the working directory, so the test then has to
    // be started from the source root.
    const char* root = std::getenv("LB_SOURCE_DIR");
    ASSERT_TRUE(settings.ReadFile(std::filesystem::path(root ? root : ".") / "config" / "settings.json"));
    // Comparing with fresh structs instead of literals means that a default changed in code fails
    // here until the shipped file is changed with it.
    const StoreSettings defaults;
    EXPECT_EQ(settings.store.applicationId, defaults.applicationId);
    EXPECT_EQ(settings.store.documents.terms, defaults.documents.terms);
    EXPECT_EQ(settings.store.documents.privacy, defaults.documents.privacy);
    const LocalAdNetworkSettings network;
    EXPECT_EQ(settings.adverts.rewardedAdUnitId, AdvertSettings{}.rewardedAdUnitId);
    EXPECT_FLOAT_EQ(settings.adverts.localNetwork.fillRate, network.fillRate);
    EXPECT_FLOAT_EQ(settings.adverts.localNetwork.advertSeconds, network.advertSeconds);
    EXPECT_DOUBLE_EQ(settings.adverts.localNetwork.revenuePerImpression, network.revenuePerImpression);
    EXPECT_TRUE(settings.adverts.sdkKey.empty() && settings.analytics.sdkKey.empty()) << "keys are not shipped";
    EXPECT_TRUE(settings.analytics.endpoint.empty());
    EXPECT_EQ(settings.analytics.pendingCap, AnalyticsSettings{}.pendingCap);
}

// The applicationId here stands at the top level, outside the store section; the file is still
// accepted and the adverts and analytics defaults stay.
TEST_F(ServiceSettingsTest, AFileWithoutTheSectionsKeepsTheDefaults) {
    ASSERT_TRUE(Read(R"({"applicationId": "com.lanternbay.game"})"));
    EXPECT_EQ(settings.adverts.rewardedAdUnitId, "lanternbay-rewarded");
    EXPECT_TRUE(settings.analytics.endpoint.empty()) << "no endpoint: events stay queued";
}

// One refused file. `name` becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct BadCase {
    const char* name;
    const char* json;
    const char* named;  // what the message must point at
};

// Adds the parameter to the ordinary fixture, so the cases use the same Read and start from the
// same defaults.
class BadSettings : public ServiceSettingsTest, public testing::WithParamInterface<BadCase> {};

TEST_P(BadSettings, AreRefusedNamingTheProblemButNeverAKey) {
    const Status read = Read(GetParam().json);
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().message.find(GetParam().named), std::string::npos) << read.error().message;
    // This has force only in the cases whose JSON contains that text, so a new case about keys
    // should include it.
    EXPECT_EQ(read.error().message.find("secret-key"), std::string::npos) << read.error().message;
}

// Messages for a key of the wrong type name the type found ("got a number"), while those for
// ordinary values may quote the value ("got 7"). The large numbers test that the range check comes
// before any narrowing: 1099511627776 is 2 to the power 40, whose low 32 bits are all zero, so cut
// to 32 bits it would pass as a deposit of 0. In the first case the parser takes the n at column 3
// as the start of null and fails on the o at column 4.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSettings,
    testing::Values(
        BadCase{"NotJson", "{ nope", "invalid JSON: parse error at line 1, column 4"},
        BadCase{"NotAnObject", "[1]", "expected an object, got an array"},
        BadCase{"FillRateAboveOne", R"({"adverts": {"local": {"fillRate": 1.5}}})", "fillRate"},
        BadCase{"NoAdvertTime", R"({"adverts": {"local": {"advertSeconds": 0}}})", "advertSeconds"},
        BadCase{"NegativeRevenue", R"({"adverts": {"local": {"revenuePerImpression": -1}}})", "revenue"},
        BadCase{"KeyOfTheWrongType", R"({"adverts": {"sdkKey": 12, "userId": "secret-key"}})",
                "adverts.sdkKey: expected text, got a number"},
        BadCase{"KeyInAnObject", R"({"analytics": {"sdkKey": {"key": "secret-key"}}})",
                "analytics.sdkKey: expected text, got an object"},
        BadCase{"EndpointNotHttp", R"({"analytics": {"endpoint": "file:///etc/passwd", "sdkKey": "secret-key"}})",
                "endpoint"},
        BadCase{"NegativeCap", R"({"analytics": {"pendingCap": -1}})", "pendingCap"},
        BadCase{"RetriesUpsideDown", R"({"analytics": {"firstRetrySeconds": 8, "maxRetrySeconds": 2}})", "Retry"},
        BadCase{"ApplicationIdThatBreaksTheAddress", R"({"store": {"applicationId": "com.x&id=y"}})",
                "store.applicationId"},
        BadCase{"DocumentOfTheWrongType", R"({"store": {"termsUrl": 7}})", "store.termsUrl: expected text, got 7"},
        BadCase{"BackendNotAnObject", R"({"backend": "x"})", "backend: expected an object, got \"x\""},
        BadCase{"TimeoutAsText", R"({"backend": {"timeoutMs": "10"}})",
                "backend.timeoutMs: expected a whole number from 100 to 600000, got \"10\""},
        BadCase{"TimeoutPastEveryRange", R"({"backend": {"timeoutMs": 1e30}})",
                "backend.timeoutMs: expected a whole number from 100 to 600000, got 1e+30"},
        BadCase{"NegativeWorkers", R"({"backend": {"embedded": {"workerThreads": -5}}})",
                "backend.embedded.workerThreads: expected a whole number from 1 to 1024, got -5"},
        BadCase{"EndlessTickets", R"({"backend": {"embedded": {"ticketLifetimeSeconds": 9223372036854775807}}})",
                "backend.embedded.ticketLifetimeSeconds: expected a whole number from 1 to 31536000"},
        BadCase{"NegativeTickets", R"({"backend": {"embedded": {"ticketLifetimeSeconds": -1}}})",
                "backend.embedded.ticketLifetimeSeconds: expected a whole number from 1 to 31536000, got -1"},
        BadCase{"PortPastTheTop", R"({"backend": {"embedded": {"port": 70000}}})",
                "backend.embedded.port: expected a whole number from 0 to 65535, got 70000"},
        BadCase{"DepositPast32Bits", R"({"backend": {"embedded": {"currencies": {"CN": 1099511627776}}}})",
                "backend.embedded.currencies.CN: expected a whole number from 0 to 2147483647"},
        BadCase{"NegativeDeposit", R"({"backend": {"embedded": {"currencies": {"BL": -3}}}})",
                "backend.embedded.currencies.BL: expected a whole number from 0 to 2147483647, got -3"},
        BadCase{"FailureRateOfFive", R"({"backend": {"embedded": {"failureRate": {"*": 5}}}})",
                "backend.embedded.failureRate.*: expected a number from 0 to 1, got 5"},
        BadCase{"CountryInLowerCase", R"({"backend": {"embedded": {"country": "de"}}})",
                "backend.embedded.country: expected two capital letters"}),
    [](const auto& info) { return std::string(info.param.name); });

// The order matters: the file is read first and the environment applied over it, so both sections
// start out with "from-file" and the later step replaces it.
TEST_F(ServiceSettingsTest, KeysFromTheEnvironmentWinOverTheFile) {
    ASSERT_TRUE(Read(R"({"adverts": {"sdkKey": "from-file"}, "analytics": {"sdkKey": "from-file"}})"));
    {
        const ScopedEnvironment adsKey("LANTERNBAY_ADS_SDK_KEY", "ads-from-env");
        const ScopedEnvironment analyticsKey("LANTERNBAY_ANALYTICS_SDK_KEY", "analytics-from-env");
        settings.ApplyEnvironment();
    }
    // Checked after both ScopedEnvironment objects are destroyed, so the settings must hold the
    // keys themselves.
    EXPECT_EQ(settings.adverts.sdkKey, "ads-from-env");
    EXPECT_EQ(settings.analytics.sdkKey, "analytics-from-env");
}

}  // namespace
