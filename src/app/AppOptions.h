#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/TapScript.h"

/// What the command line asked for.
struct AppOptions {
    bool headless = false;
    double seconds = 0.0;               ///< game seconds to run; 0 in a window means until closed
    std::optional<std::uint32_t> seed;  ///< random seed; absent: from the clock
    std::string dataDir;                ///< empty: the default data folder
    std::string settingsFile;           ///< empty: the compiled-in defaults
    double autoplayRate = 0.0;          ///< taps per second at random playfield points
    int startCoins = -1;                ///< coins on the playfield at start; -1: the scene's own bed
    std::string screenshotFile;         ///< with screenshotAt: save this frame as PNG and exit
    double screenshotAt = 0.0;          ///< game seconds after the game scene opened (or after launch)
    bool screenshotFromLaunch = false;  ///< count screenshotAt from launch, to picture the start-up scene
    std::optional<double> advertAt;     ///< game seconds after the game scene opened: open a preview advert
    std::vector<ScriptedTap> taps;      ///< with screenshotFile: played instead of the window's input
    std::optional<double> showerAt;     ///< game seconds after the game scene opened: a preview coin shower
    std::optional<double> wallsAt;      ///< the same: the side walls rise for a preview
    bool verbose = false;               ///< show every repeat of a log line on the terminal
    double shotsEvery = 0.0;            ///< with screenshotFile: also save a frame every this many game seconds
    int windowWidth = 0;                ///< the window's size in points; 0: the default portrait window
    int windowHeight = 0;
    std::string recordFile;  ///< write the play session into this play log
    std::string replayFile;  ///< play this play log's session again instead of a new one
    std::string seriesFile;  ///< headless: write the player's progress every 10 game seconds as CSV
};

/// Parsed options, or the exit code and message to finish with (0 for --help/--version, 2 for bad usage).
struct ParsedOptions {
    std::optional<AppOptions> options;
    int exitCode = 0;
    std::string message;
};

ParsedOptions ParseAppOptions(const std::vector<std::string>& arguments);
