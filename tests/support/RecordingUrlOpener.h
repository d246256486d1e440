#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/UrlOpener.h"
#include "support/TempFolder.h"

/// Stands in for xdg-open while it lives: a script that writes the arguments it was started with, one per line
/// after their count, to a file beside itself.
class RecordingUrlOpener {
public:
    RecordingUrlOpener() {
        std::ofstream(opener) << "#!/bin/sh\ncd \"$(dirname \"$0\")\"\nprintf '%s\\n' \"$#\" \"$@\" > args.tmp\n"
                                 "mv args.tmp args\n";
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        UrlOpener::SetProgram(opener);
    }
    ~RecordingUrlOpener() { UrlOpener::SetProgram(UrlOpener::kDefaultProgram); }
    RecordingUrlOpener(const RecordingUrlOpener&) = delete;
    RecordingUrlOpener& operator=(const RecordingUrlOpener&) = delete;

    /// What the last start received: the count, then each argument. The opener runs on its own; this waits a
    /// moment for it, and is empty when nothing was started.
    std::vector<std::string> ReceivedArguments(std::chrono::milliseconds patience = std::chrono::seconds(5)) const {
        const auto end = std::chrono::steady_clock::now() + patience;
        while (!std::filesystem::exists(folder / "args") && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> lines;
        std::ifstream in(folder / "args");
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    /// Forgets what was received, for the next start.
    void Clear() const { std::filesystem::remove(folder / "args"); }

    TempFolder folder;

private:
    const std::filesystem::path opener = folder / "opener.sh";
};
