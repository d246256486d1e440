#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "app/GameScenes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/device/DataFolder.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "support/GameProcess.h"
#include "support/TempFolder.h"

namespace {

struct Finished {
    int exitCode = -1;
    std::string errors;  // what the program wrote to stderr
};

// Runs a program without a shell, with `overrides` ("NAME=value", or "NAME" alone to unset) applied to our
// environment, stderr to a file.
Finished RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides,
                    const std::filesystem::path& errorFile) {
    GameProcess program(arguments, overrides, errorFile.string() + ".out", errorFile);
    Finished finished;
    if (program.started()) finished.exitCode = program.ExitCode();
    finished.errors = program.Errors();
    return finished;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && ::access((std::filesystem::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

std::string Rgb(glm::u8vec4 pixel) {
    return std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," + std::to_string(pixel.b);
}

// Runs `program arguments... FILE` under xvfb-run on a 540x960 screen and loads the PNG it saves at FILE.
Result<Image> ShotUnderXvfb(const TempFolder& folder, std::vector<std::string> command,
                            const std::string& screen = "540x960") {
    const std::filesystem::path shot = folder / "shot.png";
    // The X screen holds the window whole, so the window keeps the size it asked for.
    std::vector<std::string> arguments{"xvfb-run", "-a", "-s", "-screen 0 " + screen + "x24"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    arguments.push_back(shot.string());
    const Finished run = RunProgram(arguments, {"SDL_VIDEODRIVER"}, folder / "stderr.txt");
    if (run.exitCode != 0) return Fail(1, "exit code " + std::to_string(run.exitCode) + ": " + run.errors);
    return Image::LoadPng(shot);
}

#define LB_REQUIRE_XVFB()    \
    if (!OnPath("xvfb-run")) \
    GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb): cannot open a window to screenshot"

bool IsGold(glm::u8vec4 pixel) { return pixel.r > 150 && pixel.g > 100 && pixel.r > pixel.b + 80; }
bool IsDark(glm::u8vec4 pixel) { return pixel.r + pixel.g + pixel.b < 250; }
bool IsGreen(glm::u8vec4 p) { return p.g > 200 && p.r < 140 && p.b < 120; }

// A screen rectangle in the screenshot's rows (top first).
struct PixelBox {
    int left, top, right, bottom;

    int area() const { return std::max(0, right - left) * std::max(0, bottom - top); }
    PixelBox Shrunk(int inset) const { return {left + inset, top + inset, right - inset, bottom - inset}; }
};

int CountIn(const Image& image, PixelBox box, bool (*wanted)(glm::u8vec4)) {
    int found = 0;
    for (int y = std::max(0, box.top); y < std::min(image.height(), box.bottom); ++y) {
        for (int x = std::max(0, box.left); x < std::min(image.width(), box.right); ++x) {
            found += wanted(image.At(x, y)) ? 1 : 0;
        }
    }
    return found;
}

float ShareIn(const Image& image, PixelBox box, bool (*wanted)(glm::u8vec4)) {
    return box.area() > 0 ? static_cast<float>(CountIn(image, box, wanted)) / static_cast<float>(box.area()) : 0.0f;
}

// Mean spread between the strongest and weakest channel: high for a coloured button, low for a greyed one.
float MeanSaturation(const Image& image, PixelBox box) {
    float sum = 0.0f;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            const glm::u8vec4 p = image.At(x, y);
            sum += static_cast<float>(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
        }
    }
    return box.area() > 0 ? sum / static_cast<float>(box.area()) : 0.0f;
}

// The share of the frame its commonest colour covers: most of it for a cleared, empty frame.
float CommonestColourShare(const Image& image) {
    std::map<std::uint32_t, int> colours;
    int commonest = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const glm::u8vec4 p = image.At(x, y);
            const std::uint32_t key =
                (static_cast<std::uint32_t>(p.r) << 16) | (static_cast<std::uint32_t>(p.g) << 8) | p.b;
            commonest = std::max(commonest, ++colours[key]);
        }
    }
    return static_cast<float>(commonest) / static_cast<float>(image.width() * image.height());
}

// Where the front of the playfield (in front of the pusher's furthest reach, inside the side walls) lands on a
// 540x960 screen: the real game built headless, its camera asked, so the test follows the framing.
PixelBox FrontOfPlayfieldOnScreen() {
    const std::unique_ptr<PreferenceStore> preferences = PreferenceStore::OpenInMemory().value();
    Preferences::Install(*preferences);
    const TempFolder dataFolder;  // the data file of this run
    DataFolder::Use(dataFolder.path());
    Screen::SetSize(540, 960);
    GameSceneObjects built;
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    StartGameScenes(engine, {}, built);
    engine.Frame(1.0f / 60.0f);  // the start-up scene opens the game scene
    const GameObject* playfield = engine.scene().Find("Playfield");
    const Camera* camera = Camera::main();
    if (!playfield || !camera) {
        ADD_FAILURE() << "the game scene has no playfield or no main camera";
        return {0, 0, 1, 1};
    }
    const BoxCollider* box = playfield->GetComponent<BoxCollider>();
    const glm::vec3 high = playfield->transform().TransformPoint(box->center + box->size * 0.5f);
    const glm::vec3 low = playfield->transform().TransformPoint(box->center - box->size * 0.5f);
    const float inset = 0.3f;
    const float farZ = high.z - 2.0f;
    const float nearZ = high.z - inset;
    // Rows counted from the top. The far edge is the narrower side of the trapezoid: its corners bound the box.
    const auto row = [camera](glm::vec3 world) { return 960.0f - camera->WorldToScreenPoint(world).y; };
    const float farA = camera->WorldToScreenPoint({low.x + inset, high.y, farZ}).x;
    const float farB = camera->WorldToScreenPoint({high.x - inset, high.y, farZ}).x;
    return {static_cast<int>(std::min(farA, farB)), static_cast<int>(row({0, high.y, farZ})),
            static_cast<int>(std::max(farA, farB)), static_cast<int>(row({0, high.y, nearZ}))};
}

// Where an element of the interface fixture lands on its 540x960 window: the fixture built headless, its
// layout read back, so the test follows the layout instead of copying its numbers.
PixelBox FixtureBoxOf(const char* elementName) {
    Screen::SetSize(InterfaceFixture::kWidth, InterfaceFixture::kHeight);
    Engine engine;
    engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
    InterfaceFixture::Build(engine.scene());
    const GameObject* object = engine.scene().Find(elementName);
    if (!object) {
        ADD_FAILURE() << "the interface fixture has no " << elementName;
        return {0, 0, 1, 1};
    }
    const float scale = object->GetComponentInParent<Canvas>()->scaleFactor();
    glm::vec2 low{1e9f}, high{-1e9f};
    for (const glm::vec2 corner : object->GetComponent<RectTransform>()->CanvasCorners()) {
        low = glm::min(low, corner * scale);
        high = glm::max(high, corner * scale);
    }
    const int height = InterfaceFixture::kHeight;
    return {static_cast<int>(low.x), height - static_cast<int>(high.y), static_cast<int>(high.x),
            height - static_cast<int>(low.y)};
}

TEST(GameWindow, ScreenshotUnderXvfbShowsTheLitCabinet) {
    LB_REQUIRE_XVFB();
    const TempFolder folder;
    const Result<Image> image = ShotUnderXvfb(
        folder, {LB_LANTERNBAY, "--at", "1", "--seed", "7", "--data-dir", (folder / "data").string(), "--screenshot"});
    ASSERT_TRUE(image) << image.error().message;
    ASSERT_EQ(image->width(), 540);
    ASSERT_EQ(image->height(), 960);

    // The first bed of coins lies on a dark floor at the front of the playfield: both plain to see there.
    const PixelBox front = FrontOfPlayfieldOnScreen();
    ASSERT_GT(front.right - front.left, 100);
    ASSERT_GT(front.bottom - front.top, 50);
    const float gold = ShareIn(*image, front, IsGold);
    EXPECT_GT(gold, 0.2f) << "gold share at the front of the playfield";
    EXPECT_LT(gold, 0.95f) << "a washed-out frame";
    EXPECT_GT(ShareIn(*image, front, IsDark), 0.02f) << "dark floor share between the coins";
    // The cabinet around it is drawn and lit: no colour covers much of the frame, as a cleared one would.
    EXPECT_LT(CommonestColourShare(*image), 0.1f);
}

TEST(GameWindow, InterfaceShotUnderXvfbShowsRichTextColoursAndAGreyedButton) {
    LB_REQUIRE_XVFB();
    const TempFolder folder;
    const Result<Image> image = ShotUnderXvfb(folder, {LB_INTERFACE_SHOT});
    ASSERT_TRUE(image) << image.error().message;
    ASSERT_EQ(image->width(), InterfaceFixture::kWidth);
    ASSERT_EQ(image->height(), InterfaceFixture::kHeight);
    EXPECT_LT(CommonestColourShare(*image), 0.5f) << "a blank frame";
    EXPECT_GT(CountIn(*image, {0, 0, image->width(), image->height()}, IsGold), 500) << "the gold coins on the floor";

    // The title's rich text: green "+10", red "BONUS", gold "x2" among white letters.
    const PixelBox title = FixtureBoxOf("Title");
    EXPECT_GT(CountIn(*image, title, IsGreen), 30);
    EXPECT_GT(CountIn(*image, title, [](glm::u8vec4 p) { return p.r > 200 && p.g < 70 && p.b < 70; }), 30);
    EXPECT_GT(CountIn(*image, title, [](glm::u8vec4 p) { return p.r > 220 && p.g > 180 && p.b < 120; }), 15);
    EXPECT_GT(CountIn(*image, title, [](glm::u8vec4 p) { return p.r > 235 && p.g > 235 && p.b > 235; }), 100);
    // Nowhere below it is there such a green: it comes from the mark-up, where the label is.
    const PixelBox belowTitle{title.left, title.bottom + 10, title.right,
                              title.bottom + 10 + (title.bottom - title.top)};
    EXPECT_LT(CountIn(*image, belowTitle, IsGreen), 5);

    // Two buttons of one colour: the greyed one keeps its shape but loses the colour; the active one is vivid.
    const float active = MeanSaturation(*image, FixtureBoxOf("ActiveButton").Shrunk(12));
    const float greyed = MeanSaturation(*image, FixtureBoxOf("GreyedButton").Shrunk(12));
    EXPECT_GT(active, 100.0f);
    EXPECT_LT(greyed, 50.0f);
    // The slider's gold fill covers its share of the bar.
    EXPECT_GT(ShareIn(*image, FixtureBoxOf("LevelBar").Shrunk(6), IsGold), 0.4f);
}

TEST(GameWindow, APreviewAdvertCoversTheGameWithTheAdvertCard) {
    if (!OnPath("xvfb-run"))
        GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb): cannot open a window to screenshot";
    const TempFolder folder;
    const std::filesystem::path shot = folder / "advert.png";
    const Finished run =
        RunProgram({"xvfb-run", "-a", "-s", "-screen 0 540x960x24", LB_LANTERNBAY, "--screenshot", shot.string(),
                    "--at", "4", "--advert-at", "2", "--seed", "7", "--data-dir", (folder / "data").string()},
                   {"SDL_VIDEODRIVER"}, folder / "stderr.txt");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Result<Image> image = Image::LoadPng(shot);
    ASSERT_TRUE(image) << image.error().message;
    // The card's purple header band, its blue "learn more" button, and the countdown bar two seconds in.
    const glm::u8vec4 header = image->At(120, 185);
    EXPECT_TRUE(header.b > 150 && header.r > 70 && header.g < 90) << "header " << Rgb(header);
    const glm::u8vec4 learnMore = image->At(150, 770);
    EXPECT_TRUE(learnMore.b > 200 && learnMore.r < 90) << "button " << Rgb(learnMore);
    EXPECT_TRUE(IsGold(image->At(60, 95))) << "the bar has started";
    EXPECT_FALSE(IsGold(image->At(480, 95))) << "the bar is not full yet";
}

// A wide window, watched in one run: a frame every half second beside the screenshot, each the window's size.
TEST(GameWindow, AWideWindowSavesAFrameSeries) {
    LB_REQUIRE_XVFB();
    const TempFolder folder;
    const Result<Image> last =
        ShotUnderXvfb(folder,
                      {LB_LANTERNBAY, "--window", "1280x720", "--at", "1.6", "--shots-every", "0.5", "--seed", "7",
                       "--data-dir", (folder / "data").string(), "--screenshot"},
                      "1280x720");
    ASSERT_TRUE(last) << last.error().message;
    EXPECT_EQ(last->width(), 1280);
    EXPECT_EQ(last->height(), 720);
    for (const char* frame : {"shot-0000.5.png", "shot-0001.0.png", "shot-0001.5.png"}) {
        const Result<Image> image = Image::LoadPng(folder / frame);
        ASSERT_TRUE(image) << frame << ": " << image.error().message;
        EXPECT_EQ(image->width(), 1280) << frame;
        EXPECT_LT(CommonestColourShare(*image), 0.5f) << frame << " is drawn";
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "shot-0002.0.png"));
}

TEST(GameWindow, WithoutADisplayTheGameSaysToRunHeadless) {
    const TempFolder folder;
    const Finished run = RunProgram({LB_LANTERNBAY, "--data-dir", (folder / "data").string()},
                                    {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, folder / "stderr.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot open the game window"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("--headless"), std::string::npos) << run.errors;
}

}  // namespace
