#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/UrlOpener.h"
#include "support/TempFolder.h"

namespace {

// Stands in for xdg-open: records its arguments, one per line, in a file next to itself.
class UrlOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        std::ofstream(opener) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$#\" \"$@\" > args.tmp\n"
                                 "mv args.tmp args\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        UrlOpener::SetProgram(opener);
    }
    void TearDown() override { UrlOpener::SetProgram(UrlOpener::kDefaultProgram); }

    // The opener runs on its own; give it a moment to write what it got.
    std::vector<std::string> ReceivedArguments() const {
        for (int attempt = 0; attempt < 500 && !std::filesystem::exists(folder / "args"); ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::ifstream in(folder / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempFolder folder;
    const std::filesystem::path opener = folder / "opener.sh";
};

TEST_F(UrlOpenerTest, StartsTheOpenerWithTheAddressAsItsOnlyArgument) {
    ASSERT_TRUE(UrlOpener::OpenURL("https://lanternbay.example/store?id=com.lanternbay.game").ok());
    EXPECT_EQ(ReceivedArguments(),
              (std::vector<std::string>{"1", "https://lanternbay.example/store?id=com.lanternbay.game"}));
}

TEST_F(UrlOpenerTest, ShellCharactersInTheAddressRunNothing) {
    const std::string url = "https://x.example/a;touch${IFS}pwned|`touch${IFS}pwned`&$(touch${IFS}pwned)";
    ASSERT_TRUE(UrlOpener::Check(url).ok()) << "the case only shows something if the address is accepted";
    ASSERT_TRUE(UrlOpener::OpenURL(url).ok());
    const std::vector<std::string> arguments = ReceivedArguments();
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[1], UrlOpener::Check(url).value());
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpened) {
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.example/", "mailto:a@x.example",
                            "xdg-open", "--help", "https://", "http:///path", "https://x.example/a b",
                            "https://x.example/\n--version", "www.lanternbay.example"}) {
        EXPECT_FALSE(UrlOpener::OpenURL(url).ok()) << '"' << url << '"';
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(folder / "args")) << "nothing was started";
}

TEST_F(UrlOpenerTest, SchemeLetterCaseDoesNotMatter) {
    EXPECT_EQ(UrlOpener::Check("HTTPS://Lanternbay.example/Terms").value(), "https://Lanternbay.example/Terms");
    EXPECT_EQ(UrlOpener::Check("http://lanternbay.example").value(), "http://lanternbay.example/");
}

TEST_F(UrlOpenerTest, AMissingOpenerIsAnError) {
    UrlOpener::SetProgram(folder / "no-such-opener");
    const Status opened = UrlOpener::OpenURL("https://lanternbay.example/");
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("no-such-opener"), std::string::npos) << opened.error().message;
    UrlOpener::SetProgram("lanternbay-no-such-opener-on-path");
    EXPECT_FALSE(UrlOpener::OpenURL("https://lanternbay.example/").ok());
}

}  // namespace
