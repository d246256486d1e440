#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

/// Records what the game logs while it lives.
class LogCapture {
public:
    struct Line {
        Log::Level level;
        std::string text;
    };

    LogCapture() {
        previous = Log::SetCaptureSink([this](Log::Level level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    ~LogCapture() { Log::SetCaptureSink(std::move(previous)); }

    /// True when a line at `level` contains `fragment`.
    bool Contains(Log::Level level, std::string_view fragment) const {
        for (const Line& line : lines) {
            if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
        }
        return false;
    }

    /// How many lines at `level` contain `fragment`.
    int Count(Log::Level level, std::string_view fragment) const {
        int count = 0;
        for (const Line& line : lines) count += line.level == level && line.text.find(fragment) != std::string::npos;
        return count;
    }

    std::vector<Line> lines;

private:
    Log::Sink previous;
};
