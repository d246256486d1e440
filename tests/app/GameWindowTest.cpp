#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Image.h"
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
