#pragma once

#include <filesystem>

class Renderer;

/// Saves a frame every `everySeconds` of a screenshot run, for watching a stretch of play in one run: the
/// frames go beside the screenshot's file, named after it with the game second (shot.png: shot-0010.0.png).
class ScreenshotSeries {
public:
    /// `everySeconds` 0 saves nothing.
    ScreenshotSeries(const Renderer& renderer, std::filesystem::path screenshot, double everySeconds);

    /// Call before each frame: the frame drawn last is saved once its time has come.
    void BeforeFrame(float frameSeconds);

    /// Where the frame of game second `seconds` goes.
    static std::filesystem::path FileFor(const std::filesystem::path& screenshot, double seconds);

private:
    const Renderer& renderer;
    std::filesystem::path screenshot;
    double everySeconds;
    double elapsed = 0.0;
    double nextShot;
};
