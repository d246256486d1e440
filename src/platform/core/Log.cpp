#include "platform/core/Log.h"

#include <cstdio>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace Log {
namespace {

spdlog::level::level_enum ToSpdlog(Level level) {
    switch (level) {
        case Level::Debug: return spdlog::level::debug;
        case Level::Info: return spdlog::level::info;
        case Level::Warn: return spdlog::level::warn;
        case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

struct Sinks {
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    Sink capture;

    Sinks() {
        console = std::make_shared<spdlog::logger>("console", std::make_shared<spdlog::sinks::stderr_color_sink_mt>());
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::info);
    }
};

Sinks& State() {
    static Sinks sinks;
    return sinks;
}

}  // namespace

void Write(Level level, std::string_view line) {
    Sinks& sinks = State();
    sinks.console->log(ToSpdlog(level), line);
    if (sinks.file) {
        sinks.file->log(ToSpdlog(level), line);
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

}  // namespace Log
