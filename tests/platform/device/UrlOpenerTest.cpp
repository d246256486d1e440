/*
 * Checks that a web address is handed to an external opener program as one plain argument, and
 * that other kinds of address start nothing. A recording program stands in for the real opener and
 * writes down the arguments it receives, which the tests read back. The address check is also
 * tested alone, because it can rewrite an address before it is passed on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/UrlOpener.h"
#include "support/RecordingUrlOpener.h"

namespace {

class UrlOpenerTest : public testing::Test {
protected:
    std::vector<std::string> ReceivedArguments() const { return recorder.ReceivedArguments(); }

    RecordingUrlOpener recorder;
    // Refers into the recorder, which must therefore be declared above it.
    const TempFolder& folder = recorder.folder;
};

TEST_F(UrlOpenerTest, StartsTheOpenerWithTheAddressAsItsOnlyArgument) {
    ASSERT_TRUE(UrlOpener::OpenURL("https://lanternbay.example/store?id=com.lanternbay.game").ok());
    // The recording starts with the number of arguments, so an address split in two would show as
    // "2".
    EXPECT_EQ(ReceivedArguments(),
              (std::vector<std::string>{"1", "https://lanternbay.example/store?id=com.lanternbay.game"}));
}

TEST_F(UrlOpenerTest, ShellCharactersInTheAddressRunNothing) {
    // In a shell, ${IFS} expands to whitespace. The address thus carries complete commands without
    // a literal space, which the address check would refuse.
    const std::string url = "https://x.example/a;touch${IFS}pwned|`touch${IFS}pwned`&$(touch${IFS}pwned)";
    ASSERT_TRUE(UrlOpener::Check(url).ok()) << "the case only shows something if the address is accepted";
    ASSERT_TRUE(UrlOpener::OpenURL(url).ok());
    const std::vector<std::string> arguments = ReceivedArguments();
    ASSERT_EQ(arguments.size(), 2u);
    // Compared with the checked form, since that is what gets passed on and it may differ from the
    // text given.
    EXPECT_EQ(arguments[1], UrlOpener::Check(url).value());
    EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST_F(UrlOpenerTest, OnlyWebAddressesAreOpened) {
    // Besides other schemes, the list holds option-like words, addresses without a host, and a
    // space or line break inside an otherwise good address.
    for (const char* url : {"", "file:///etc/passwd", "javascript:alert(1)", "ftp://x.example/", "mailto:a@x.example",
                            "xdg-open", "--help", "https://", "http:///path", "https://x.example/a b",
                            "https://x.example/\n--version", "www.lanternbay.example"}) {
        EXPECT_FALSE(UrlOpener::OpenURL(url).ok()) << '"' << url << '"';
    }
    // Gives a wrongly started program time to write its arguments; without the pause the next
    // check could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(folder / "args")) << "nothing was started";
}

TEST_F(UrlOpenerTest, SchemeLetterCaseDoesNotMatter) {
    // The scheme is lowered while the host and path keep their letters. The next case shows that
    // an empty path becomes "/".
    EXPECT_EQ(UrlOpener::Check("HTTPS://Lanternbay.example/Terms").value(), "https://Lanternbay.example/Terms");
    EXPECT_EQ(UrlOpener::Check("http://lanternbay.example").value(), "http://lanternbay.example/");
}

TEST_F(UrlOpenerTest, AMissingOpenerIsAnError) {
    // Covers a program given by its full path; the bare name further down has to be searched for
    // instead.
    UrlOpener::SetProgram(folder / "no-such-opener");
    const Status opened = UrlOpener::OpenURL("https://lanternbay.example/");
    ASSERT_FALSE(opened.ok());
    EXPECT_NE(opened.error().message.find("no-such-opener"), std::string::npos) << opened.error().message;
    UrlOpener::SetProgram("lanternbay-no-such-opener-on-path");
    EXPECT_FALSE(UrlOpener::OpenURL("https://lanternbay.example/").ok());
}

}  // namespace
