/*
 * Writes the player's progress as CSV, one census per row. Create opens the file and writes the
 * heading, BeforeFrame adds a row when one is due, and Finish adds the last and closes. A failed
 * row only sets a flag, which Finish reports as an error.
 */
#include "app/PlaySeries.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "app/GameScenes.h"

PlaySeries::PlaySeries(std::FILE* file, std::string path, double everySeconds)
    : file(file), path(std::move(path)), everySeconds(everySeconds) {}

PlaySeries::~PlaySeries() {
    if (file) std::fclose(file);
}

Result<std::unique_ptr<PlaySeries>> PlaySeries::Create(const std::string& path, double everySeconds) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return Fail(errno, fmt::format("cannot write the series {}: {}", path, std::strerror(errno)));
    std::unique_ptr<PlaySeries> series(new PlaySeries(file, path, everySeconds));
    if (std::fputs("seconds,level,xp,wallet,coinsEarned\n", file) < 0) series->failed = true;
    return series;
}

void PlaySeries::BeforeFrame(double secondsPlayed, const GameSceneObjects& built) {
    // The tolerance lets a summed time of 9.9999999 count as 10.
    if (secondsPlayed + 1e-6 < nextRowAt) return;
    WriteRow(secondsPlayed, built);
    // Counted from the due time: with a step of 10, a row due at 10 but written at 10.01 leaves
    // the next at 20.
    nextRowAt += everySeconds;
}

Status PlaySeries::Finish(double secondsPlayed, const GameSceneObjects& built) {
    if (std::fabs(secondsPlayed - lastRowAt) > 1e-6) WriteRow(secondsPlayed, built);
    const int closed = std::fclose(file);
    // Keeps the destructor from closing the file twice; no row may be written after this.
    file = nullptr;
    if (failed || closed != 0) return Fail(EIO, fmt::format("the series {} was not written whole", path));
    return {};
}

void PlaySeries::WriteRow(double secondsPlayed, const GameSceneObjects& built) {
    const MachineCensus census = TakeCensus(built);
    if (std::fprintf(file, "%.1f,%d,%d,%d,%lld\n", secondsPlayed, census.level, census.xp, census.wallet,
                     static_cast<long long>(census.coinsEarned)) < 0) {
        failed = true;
    }
    lastRowAt = secondsPlayed;
}
