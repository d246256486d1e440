#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

/// The game's log: stderr plus, once opened, a file in the data folder. Never log tickets or keys.
/// The file keeps every line exactly as written. On stderr a person reads it: the rich-text colour tags of a
/// line become terminal colours (and are dropped when stderr is not a terminal), and an Info or Debug line
/// already shown once is not shown again (a line a frame or a payout would bury the rest), unless verbose.
namespace Log {

enum class Level { Debug, Info, Warn, Error };

/// Receives every line; tests install one to capture what the game logs.
using Sink = std::function<void(Level level, std::string_view line)>;

void Write(Level level, std::string_view line);

/// Adds the file sink (appending); a failure to open is reported on stderr and the log goes on without it.
void OpenFile(const std::filesystem::path& path);
/// Drops the file sink (so a test can delete its folder).
void CloseFile();
/// Replaces the capturing sink; an empty function removes it. Returns the previous one.
Sink SetCaptureSink(Sink sink);
/// Lines below this level are not written to stderr (the file and the capture sink see everything).
void SetConsoleLevel(Level level);
/// Verbose: stderr also shows every repeat of an Info or Debug line.
void SetConsoleVerbose(bool verbose);

/// `line` as stderr shows it: colour tags as terminal colours when `colours`, else without them; other
/// rich-text tags (size, bold, italics) dropped.
std::string ConsoleText(std::string_view line, bool colours);

template <class... Args>
void Debug(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Debug, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Info(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Info, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Warn(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Warn, fmt::format(format, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> format, Args&&... args) {
    Write(Level::Error, fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace Log
