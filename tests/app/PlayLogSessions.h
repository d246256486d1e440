#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Version.h"
#include "platform/replay/PlayLogReader.h"
#include "platform/replay/PlayLogWriter.h"
#include "support/ProgramRun.h"

/// Play sessions of the real game recorded into play logs and replayed, for the app's replay tests.
namespace PlayLogSessions {

/// The last line a run printed, read as its JSON summary (null when it is not JSON).
inline nlohmann::json Summary(const ProgramRun& run) {
    const std::size_t end = run.out.find_last_not_of('\n');
    if (end == std::string::npos) return nullptr;
    const std::size_t start = run.out.rfind('\n', end);
    return nlohmann::json::parse(run.out.substr(start == std::string::npos ? 0 : start + 1, end + 1), nullptr, false);
}

inline ProgramRun Replay(const std::filesystem::path& log) {
    return ProgramRun::Of({LB_LANTERNBAY, "--replay", log.string(), "--headless"});
}

/// Writes `from` again as `to` with `change` made to it first, as a recording that went otherwise would have.
inline void Rewrite(const std::filesystem::path& from, const std::filesystem::path& to,
                    const std::function<void(PlayLog&)>& change) {
    PlayLog log = ReadPlayLog(from, kGameVersion).value();
    change(log);
    std::unique_ptr<PlayLogWriter> writer = PlayLogWriter::Create(to).value();
    writer->WriteHeader(log.gameVersion, log.run);
    for (const PlayEntry& entry : log.frames[0].entries) writer->Write(entry);
    for (std::size_t frame = 1; frame < log.frames.size(); ++frame) {
        writer->BeginFrame(log.frames[frame].seconds);
        for (const PlayEntry& entry : log.frames[frame].entries) writer->Write(entry);
    }
    static_cast<void>(writer->Finish(log.end));
}

}  // namespace PlayLogSessions
