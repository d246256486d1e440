#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Image.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/UiSystem.h"
#include "scenes/DemoScene.h"
#include "support/TempFolder.h"

extern char** environ;

namespace {

struct Finished {
    int exitCode = -1;
    std::string errors;  // what the program wrote to stderr
};

// Runs a program without a shell, with `overrides` ("NAME=value", or "NAME" alone to unset) applied to our
// environment, stderr to a file.
Finished RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& overrides,
             const std::filesystem::path& errorFile) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : overrides) {
            const std::string name = change.substr(0, change.find('='));
            replaced = replaced || text.rfind(name + "=", 0) == 0;
        }
        if (!replaced) environment.push_back(text);
    }
    for (const std::string& change : overrides) {
        if (change.find('=') != std::string::npos) environment.push_back(change);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Finished finished;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream errors(errorFile);
    std::stringstream text;
    text << errors.rdbuf();
    finished.errors = text.str();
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

bool IsGold(glm::u8vec4 pixel) { return pixel.r > 150 && pixel.g > 100 && pixel.r > pixel.b + 80; }

// A screen rectangle in the screenshot's rows (top first).
struct PixelBox {
    int left, top, right, bottom;
};

// Where the demo's interface elements land on a 540x960 window: the same scene built headless, its layout read
// back, so the test follows the layout instead of copying its numbers.
PixelBox ScreenBoxOf(const char* elementName) {
    Screen::SetSize(540, 960);
    Engine engine;
    engine.AddSystem(std::make_unique<PhysicsWorld>());
    engine.AddSystem(std::make_unique<TweenSystem>());
    engine.AddSystem(std::make_unique<UiSystem>(UiResources::defaultFontPath));
    DemoScene::Build(engine.scene());
    const GameObject* object = engine.scene().Find(elementName);
    if (!object) {
        ADD_FAILURE() << "the demo scene has no " << elementName;
        return {0, 0, 1, 1};
    }
    const float scale = object->GetComponentInParent<Canvas>()->scaleFactor();
    glm::vec2 low{1e9f}, high{-1e9f};
    for (const glm::vec2 corner : object->GetComponent<RectTransform>()->CanvasCorners()) {
        low = glm::min(low, corner * scale);
        high = glm::max(high, corner * scale);
    }
    return {static_cast<int>(low.x), 960 - static_cast<int>(high.y), static_cast<int>(high.x), 960 - static_cast<int>(low.y)};
}

// Pixels of `box` (shrunk by `inset` on each side) for which `wanted` holds.
int CountIn(const Image& image, PixelBox box, int inset, bool (*wanted)(glm::u8vec4)) {
    int found = 0;
    for (int y = std::max(0, box.top + inset); y < std::min(image.height(), box.bottom - inset); ++y) {
        for (int x = std::max(0, box.left + inset); x < std::min(image.width(), box.right - inset); ++x) {
            found += wanted(image.At(x, y)) ? 1 : 0;
        }
    }
    return found;
}

// Mean spread between the strongest and weakest channel: high for a coloured button, low for a greyed one.
float MeanSaturation(const Image& image, PixelBox box, int inset) {
    float sum = 0.0f;
    int count = 0;
    for (int y = box.top + inset; y < box.bottom - inset; ++y) {
        for (int x = box.left + inset; x < box.right - inset; ++x) {
            const glm::u8vec4 p = image.At(x, y);
            sum += static_cast<float>(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}));
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

TEST(GameWindow, ScreenshotUnderXvfbShowsTheLitScene) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb): cannot open a window to screenshot";
    const TempFolder folder;
    const std::filesystem::path shot = folder / "shot.png";
    const Finished run = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 540x960x24", LB_LANTERNBAY, "--screenshot", shot.string(),
                              "--at", "1", "--seed", "7", "--data-dir", (folder / "data").string()},
                             {"SDL_VIDEODRIVER"}, folder / "stderr.txt");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const Result<Image> image = Image::LoadPng(shot);
    ASSERT_TRUE(image) << image.error().message;
    ASSERT_EQ(image->width(), 540);
    ASSERT_EQ(image->height(), 960);

    int gold = 0;
    int dark = 0;
    for (int y = 0; y < image->height(); y += 2) {
        for (int x = 0; x < image->width(); x += 2) {
            const glm::u8vec4 pixel = image->At(x, y);
            gold += IsGold(pixel) ? 1 : 0;
            dark += pixel.r + pixel.g + pixel.b < 150 ? 1 : 0;
        }
    }
    const int sampled = (image->width() / 2) * (image->height() / 2);
    // Coins on a dark floor: both must be plain to see, not a cleared or washed-out frame.
    EXPECT_GT(gold, sampled / 50) << "gold share " << gold * 100 / sampled << "%";
    EXPECT_GT(dark, sampled / 5) << "dark share " << dark * 100 / sampled << "%";

    // The title's rich text: green "+10", red "BONUS", gold "x2" among white letters.
    const PixelBox title = ScreenBoxOf("Title");
    const int green = CountIn(*image, title, 0, [](glm::u8vec4 p) { return p.g > 200 && p.r < 140 && p.b < 120; });
    const int red = CountIn(*image, title, 0, [](glm::u8vec4 p) { return p.r > 200 && p.g < 70 && p.b < 70; });
    const int yellow = CountIn(*image, title, 0, [](glm::u8vec4 p) { return p.r > 220 && p.g > 180 && p.b < 120; });
    const int white = CountIn(*image, title, 0, [](glm::u8vec4 p) { return p.r > 235 && p.g > 235 && p.b > 235; });
    EXPECT_GT(green, 30);
    EXPECT_GT(red, 30);
    EXPECT_GT(yellow, 15);
    EXPECT_GT(white, 100);
    // Nowhere else in the upper screen is there such a green: it comes from the mark-up, where the label is.
    const PixelBox belowTitle{title.left, title.bottom + 10, title.right, title.bottom + 10 + (title.bottom - title.top)};
    EXPECT_LT(CountIn(*image, belowTitle, 0, [](glm::u8vec4 p) { return p.g > 200 && p.r < 140 && p.b < 120; }), 5);

    // The greyed button keeps its shape but loses its colour; the active one is vivid.
    const float active = MeanSaturation(*image, ScreenBoxOf("RainButton"), 12);
    const float greyed = MeanSaturation(*image, ScreenBoxOf("LockedButton"), 12);
    EXPECT_GT(active, 100.0f);
    EXPECT_LT(greyed, 50.0f);
}

TEST(GameWindow, APreviewAdvertCoversTheGameWithTheAdvertCard) {
    if (!OnPath("xvfb-run")) GTEST_SKIP() << "xvfb-run is missing (Debian package xvfb): cannot open a window to screenshot";
    const TempFolder folder;
    const std::filesystem::path shot = folder / "advert.png";
    const Finished run = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 540x960x24", LB_LANTERNBAY, "--screenshot",
                                     shot.string(), "--at", "4", "--advert-at", "2", "--seed", "7", "--data-dir",
                                     (folder / "data").string()},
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

TEST(GameWindow, WithoutADisplayTheGameSaysToRunHeadless) {
    const TempFolder folder;
    const Finished run = RunProgram({LB_LANTERNBAY, "--data-dir", (folder / "data").string()},
                             {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, folder / "stderr.txt");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot open the game window"), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find("--headless"), std::string::npos) << run.errors;
}

}  // namespace
