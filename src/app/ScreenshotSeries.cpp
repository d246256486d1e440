/*
 * Counts game time from the frame lengths it is given and captures the last drawn frame when a
 * shot falls due. With shots every 1 s and frames of 0.5 s, the third call sees 1.0 elapsed and
 * saves.
 */
#include "app/ScreenshotSeries.h"

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"

ScreenshotSeries::ScreenshotSeries(const Renderer& renderer, std::filesystem::path screenshot, double everySeconds)
    : renderer(renderer), screenshot(std::move(screenshot)), everySeconds(everySeconds), nextShot(everySeconds) {}

std::filesystem::path ScreenshotSeries::FileFor(const std::filesystem::path& screenshot, double seconds) {
    std::filesystem::path file = screenshot;
    // Padded to six characters, 2.5 becomes 0002.5, so names sort by time below 10000 s.
    file.replace_filename(
        fmt::format("{}-{:06.1f}{}", screenshot.stem().string(), seconds, screenshot.extension().string()));
    return file;
}

void ScreenshotSeries::BeforeFrame(float frameSeconds) {
    if (everySeconds <= 0.0) return;
    // At the start of a frame the last one drawn shows `elapsed` seconds of play.
    if (elapsed >= nextShot) {
        const std::filesystem::path file = FileFor(screenshot, nextShot);
        const Status saved = renderer.CaptureFrame().SavePng(file.string());
        if (!saved) Log::Warn("frame at {} s not saved: {}", nextShot, saved.error().message);
        // Moves on after a failed save too, so a shot is not retried.
        nextShot += everySeconds;
    }
    elapsed += frameSeconds;
}
