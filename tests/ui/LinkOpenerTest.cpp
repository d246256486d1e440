/*
 * Presses the terms link of the settings popup in the real game scene, while a small shell script
 * plays the system's opener of addresses. When the link cannot be opened, a toast must name the
 * address; when it opens, no toast may appear. The opener is a separate process that runs in real
 * time, so the test keeps running frames until its result shows. A second, scene-free set of tests
 * checks the toast's text on its own.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "GameSceneHud.h"
#include "platform/device/MainThreadQueue.h"
#include "platform/device/UrlOpener.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"
#include "ui/LinkOpener.h"
#include "ui/Settings.h"
#include "ui/ToastMessage.h"
#include "ui/UIManager.h"

namespace {

constexpr const char* kTerms = "https://lanternbay.example/terms";

/// What stands in for the system's opener of addresses.
enum class Opener { Missing, FindsNoBrowser, OpensABrowser };

struct LinkCase {
    Opener opener;
    const char* address;
    // Whether the player must get the toast.
    bool told;
    const char* name;
};

// The settings popup's terms link pressed in the real game scene, on a machine with or without a browser.
class LinkOpenerTest : public testing::TestWithParam<LinkCase> {
protected:
    LinkOpenerTest() {
        hud.game.engine().AddSystem(std::make_unique<MainThreadQueue>());
        const std::filesystem::path opener = folder / "opener.sh";
        const bool opens = GetParam().opener == Opener::OpensABrowser;
        // Exit code 0 counts as opened, while 3 must lead to the toast. The stream closes with
        // this statement, which matters because Linux refuses to run a file that is still open for
        // writing.
        std::ofstream(opener) << (opens ? "#!/bin/sh\nexit 0\n" : "#!/bin/sh\nexit 3\n");
        // A newly created file is not executable; without this the script could not be started and
        // each row would act like Missing.
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        UrlOpener::SetProgram(GetParam().opener == Opener::Missing ? folder / "no-such-opener" : opener);
    }
    // The program is shared by the whole process. Left as it is, later tests would call a script
    // whose folder is gone.
    ~LinkOpenerTest() override { UrlOpener::SetProgram(UrlOpener::kDefaultProgram); }

    bool ToastShown() {
        const ToastMessage& toast = *ToastMessage::Instance();
        return toast.canvasGroup->gameObject().activeSelf();
    }
    /// Runs frames until the toast shows or, in real time, the opener has long ended.
    void WaitForTheOpener() {
        // Game time does not help here, since frames can run far faster than a process starts, so
        // the limit is in real time. A row that expects no toast waits out the full three seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!ToastShown() && std::chrono::steady_clock::now() < end) {
            hud.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    // Declared before the HUD so that it is destroyed after it, and the script outlasts the scene.
    TempFolder folder;
    GameSceneHud hud;
};

TEST_P(LinkOpenerTest, ALinkThatCannotOpenIsToldWithItsAddress) {
    UIManager& ui = *UIManager::Instance();
    // Set before the popup opens, so that the press finds the row's address.
    ui.panel_Settings->GetComponent<Settings>()->terms = GetParam().address;
    hud.Run(1.0f);  // the columns have slid in
    hud.TapOn(hud.Find("SettingsButton"));
    hud.Run(0.5f);
    ASSERT_TRUE(ui.panel_Settings->activeSelf());
    hud.TapOn(*ui.panel_Settings->FindChild("Popup")->FindChild("Terms of use"));
    WaitForTheOpener();
    EXPECT_EQ(ToastShown(), GetParam().told);
    if (GetParam().told) {
        EXPECT_EQ(ToastMessage::Instance()->toastMessage->text, LinkOpener::FailureText(GetParam().address));
        // Checks the address apart from FailureText, which would otherwise vouch for itself. It
        // holds for addresses that are short and free of "<", as those of the rows are.
        EXPECT_NE(ToastMessage::Instance()->toastMessage->text.find(GetParam().address), std::string::npos);
    }
    EXPECT_TRUE(ui.panel_Settings->activeSelf()) << "the popup stays open under the toast";
}

// RefusedAddress pairs an opener that would succeed with a file address, so its toast can come
// only from the address being turned down.
INSTANTIATE_TEST_SUITE_P(Openers, LinkOpenerTest,
                         testing::Values(LinkCase{Opener::Missing, kTerms, true, "NoOpenerOnTheMachine"},
                                         LinkCase{Opener::FindsNoBrowser, kTerms, true, "TheOpenerFindsNoBrowser"},
                                         LinkCase{Opener::OpensABrowser, "file:///etc/passwd", true, "RefusedAddress"},
                                         LinkCase{Opener::OpensABrowser, kTerms, false, "ABrowserOpensIt"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TextCase {
    std::string address;
    std::string text;
    const char* name;
};

// Needs no scene, as the text depends on the address alone.
class FailureText : public testing::TestWithParam<TextCase> {};

TEST_P(FailureText, NamesTheAddressAsTyped) { EXPECT_EQ(LinkOpener::FailureText(GetParam().address), GetParam().text); }

// A "<" turns into a look-alike, which keeps the text component from reading the address as a tag;
// ">" may stay. The long address is cut after 60 characters, 18 up to the slash and 42 of the
// letters, and ends in an ellipsis. An empty address gets a sentence of its own, without the size
// tag.
INSTANTIATE_TEST_SUITE_P(
    Addresses, FailureText,
    testing::Values(TextCase{kTerms, "Could not open\n<size=36>https://lanternbay.example/terms</size>", "Plain"},
                    TextCase{"", "Could not open the link", "NoAddressSet"},
                    TextCase{"https://x.example/<color=red>",
                             "Could not open\n<size=36>https://x.example/\u2039color=red></size>",
                             "MarkUpShowsAsTyped"},
                    TextCase{"https://x.example/" + std::string(100, 'a'),
                             "Could not open\n<size=36>https://x.example/" + std::string(42, 'a') + "\u2026</size>",
                             "LongAddressCutShort"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
