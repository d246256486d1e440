#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/Result.h"

struct GameSceneObjects;

/// The player's progress over a headless run (--series FILE), for balancing: a CSV row of game seconds, level, XP,
/// wallet and coins earned at the start and every `everySeconds` of game time after, so a chart can show how fast
/// each level comes.
class PlaySeries {
public:
    static constexpr double kDefaultEverySeconds = 10.0;

    /// Creates (or replaces) `path` and writes its header row.
    static Result<std::unique_ptr<PlaySeries>> Create(const std::string& path,
                                                      double everySeconds = kDefaultEverySeconds);
    PlaySeries(const PlaySeries&) = delete;
    PlaySeries& operator=(const PlaySeries&) = delete;
    ~PlaySeries();

    /// Before each frame: writes a row when one is due. `secondsPlayed` counts from the start of play.
    void BeforeFrame(double secondsPlayed, const GameSceneObjects& built);
    /// The row of the end of the run, then the file is closed. Fails with the first failed write.
    Status Finish(double secondsPlayed, const GameSceneObjects& built);

private:
    PlaySeries(std::FILE* file, std::string path, double everySeconds);
    void WriteRow(double secondsPlayed, const GameSceneObjects& built);

    std::FILE* file;
    std::string path;
    double everySeconds;
    double nextRowAt = 0.0;
    double lastRowAt = -1.0;
    bool failed = false;
};
