/*
 * Sends a log line to as many as three places: stderr, an optional file and an optional capture
 * function. Write is the path through: ShowOnConsole decides whether stderr gets the line,
 * ConsoleText turns its mark-up into terminal codes, and the file and the capture function receive
 * the line untouched. One process-wide Sinks object holds the loggers, the switches and the lines
 * already shown. The setters change that same object, so they take effect from the next line.
 */
#include "platform/core/Log.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <mutex>
#include <optional>
#include <unordered_set>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Log {
namespace {

spdlog::level::level_enum ToSpdlog(Level level) {
    switch (level) {
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct NamedColour {
    std::string_view name;
    unsigned rgb;
};

// The colour names of the rich-text mark-up.
constexpr std::array<NamedColour, 22> kNamedColours{{
    {"aqua", 0x00FFFF},     {"black", 0x000000},   {"blue", 0x0000FF},   {"brown", 0xA52A2A},  {"cyan", 0x00FFFF},
    {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF}, {"green", 0x008000},  {"grey", 0x808080},   {"lightblue", 0xADD8E6},
    {"lime", 0x00FF00},     {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},   {"olive", 0x808000},
    {"orange", 0xFFA500},   {"purple", 0x800080},  {"red", 0xFF0000},    {"silver", 0xC0C0C0}, {"teal", 0x008080},
    {"white", 0xFFFFFF},    {"yellow", 0xFFFF00},
}};

// The casts matter: std::tolower is undefined for a negative char, which a non-ASCII byte can be.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// "Green", "#4FFF2F" or "$FFFFFF" (the prefix the game's log lines use); empty when it is none of them.
std::optional<unsigned> ColourValue(std::string_view value) {
    for (const NamedColour& colour : kNamedColours) {
        if (SameLetters(value, colour.name)) return colour.rgb;
    }
    if (value.size() == 7 && (value[0] == '#' || value[0] == '$')) {
        unsigned rgb = 0;
        // All six digits must be consumed: "#12G456" stops at the G, so end falls short and the
        // value is refused.
        const auto [end, error] = std::from_chars(value.data() + 1, value.data() + 7, rgb, 16);
        if (error == std::errc() && end == value.data() + 7) return rgb;
    }
    return std::nullopt;
}

// The name must be the whole tag or be followed by '=': "color=red" is a color tag, "colored" is
// not.
bool IsTag(std::string_view tag, std::string_view name) {
    return tag.starts_with(name) && (tag.size() == name.size() || tag[name.size()] == '=');
}

struct Sinks {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    Sink capture;
    // Asked once, when the state is built; redirecting stderr later does not change it.
    bool colours = ::isatty(STDERR_FILENO) == 1;
    bool verbose = false;
    // Lines already on stderr; bounded, so that a run never grows it without end.
    static constexpr std::size_t kRememberedLines = 4096;
    std::mutex shownMutex;
    std::unordered_set<std::string> shown;

    Sinks() {
        console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        console->set_pattern("[%l] %v");
        // By default Debug lines therefore reach only the file and the capture function.
        console->set_level(spdlog::level::info);
    }
};

// Built on first use, so logging works even from the constructor of another static object.
Sinks& State() {
    static Sinks sinks;
    return sinks;
}

// A repeat of an Info or Debug line stays off stderr unless verbose; warnings and errors always show.
bool ShowOnConsole(Sinks& sinks, Level level, std::string_view line) {
    // Relies on the order of the Level values, from Debug up to Error.
    if (sinks.verbose || level >= Level::Warn) return true;
    const std::lock_guard lock(sinks.shownMutex);
    if (sinks.shown.contains(std::string(line))) return false;
    // Once the set is full, a new line is no longer remembered and shows at each repeat, while
    // those already held stay hidden.
    if (sinks.shown.size() < Sinks::kRememberedLines) sinks.shown.emplace(line);
    return true;
}

}  // namespace

std::string ConsoleText(std::string_view line, bool colours) {
    std::string text;
    text.reserve(line.size());
    while (!line.empty()) {
        const std::size_t open = line.find('<');
        // A missing '<' is passed on as npos, so one test below ends the loop for either missing
        // bracket; the rest of the line is appended after it.
        const std::size_t close = open == std::string_view::npos ? open : line.find('>', open);
        if (close == std::string_view::npos) break;
        text.append(line.substr(0, open));
        const std::string_view tag = line.substr(open + 1, close - open - 1);
        line.remove_prefix(close + 1);
        if (IsTag(tag, "color")) {
            // Skips the six characters of "color=", leaving "red" from "color=red". The min covers
            // a bare "color", five long, where substr(6) would throw; it yields an empty value and
            // no colour.
            const std::optional<unsigned> rgb = ColourValue(tag.substr(std::min(tag.size(), std::size_t{6})));
            // Splits the value into bytes: orange, 0xFFA500, becomes 255;165;0. A tag with an
            // unknown colour is dropped without a code.
            if (colours && rgb) text += fmt::format("\x1b[38;2;{};{};{}m", *rgb >> 16, (*rgb >> 8) & 0xFF, *rgb & 0xFF);
        } else if (tag == "/color") {
            if (colours) text += "\x1b[39m";
        } else if (!(IsTag(tag, "size") || tag == "/size" || tag == "b" || tag == "/b" || tag == "i" || tag == "/i")) {
            text += '<';  // not mark-up: keep it as written
            text.append(tag);
            text += '>';
        }
    }
    text.append(line);
    return text;
}

void Write(Level level, std::string_view line) {
    Sinks& sinks = State();
    if (ShowOnConsole(sinks, level, line)) sinks.console->log(ToSpdlog(level), ConsoleText(line, sinks.colours));
    if (sinks.file) {
        sinks.file->log(ToSpdlog(level), line);
        // Flushed after each line, so the last lines before a crash are not left in the buffer.
        sinks.file->flush();
    }
    if (sinks.capture) sinks.capture(level, line);
}

void OpenFile(const std::filesystem::path& path) {
    try {
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path.string(), false);
        auto logger = std::make_shared<spdlog::logger>("file", std::move(sink));
        logger->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        logger->set_level(spdlog::level::debug);
        // Reached only when the sink opened; after a failure the previous file logger, if there
        // was one, stays in use.
        State().file = std::move(logger);
    } catch (const spdlog::spdlog_ex& error) {
        std::fprintf(stderr, "log file %s not opened: %s\n", path.string().c_str(), error.what());
    }
}

void CloseFile() { State().file.reset(); }

Sink SetCaptureSink(Sink sink) {
    Sink previous = std::move(State().capture);
    State().capture = std::move(sink);
    return previous;
}

void SetConsoleLevel(Level level) { State().console->set_level(ToSpdlog(level)); }

void SetConsoleVerbose(bool verbose) { State().verbose = verbose; }

}  // namespace Log
