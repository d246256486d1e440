#include <gtest/gtest.h>

#include <string>

#include "app/BackendConnection.h"
#include "emulator/BackendService.h"
#include "platform/device/DataFolder.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

struct EmbeddedBindCase {
    const char* name;
    const char* bind;
    bool warned;
};

class EmbeddedBind : public testing::TestWithParam<EmbeddedBindCase> {};

// The game's log says where its embedded service really listens, and warns as the standalone service does when
// other machines can reach it; the game itself still talks to it on loopback.
TEST_P(EmbeddedBind, IsLoggedAsItIs) {
    const TempFolder folder;
    DataFolder::Use(folder.path());
    const LogCapture log;
    BackendSettings settings;
    settings.embedded.bindAddress = GetParam().bind;
    Result<std::unique_ptr<BackendConnection>> connection = BackendConnection::Open(settings);
    ASSERT_TRUE(connection) << connection.error().message;
    const BackendService* service = (*connection)->embedded();
    ASSERT_NE(service, nullptr);
    const std::string port = std::to_string(service->port());
    EXPECT_TRUE(
        log.Contains(Log::Level::Info, std::string("local backend listening on ") + GetParam().bind + ":" + port));
    EXPECT_TRUE(log.Contains(Log::Level::Info, "reached at http://127.0.0.1:" + port));
    EXPECT_EQ(log.Contains(Log::Level::Warn, "other machines can reach"), GetParam().warned);
}

INSTANTIATE_TEST_SUITE_P(Addresses, EmbeddedBind,
                         testing::Values(EmbeddedBindCase{"Loopback", "127.0.0.1", false},
                                         EmbeddedBindCase{"EveryAddress", "0.0.0.0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
