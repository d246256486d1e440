// lanternbay-events: lists the analytics queue of a data folder as JSON lines, oldest first.
#include <chrono>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/analyticssdk/DurableAnalytics.h"
#include "platform/analyticssdk/EventQueue.h"
#include "platform/core/CommandLine.h"
#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/device/DataFolder.h"

namespace {

constexpr int kExitUnreadable = 1;

std::string IsoTime(std::int64_t unixMs) {
    const std::chrono::sys_time<std::chrono::milliseconds> time{std::chrono::milliseconds(unixMs)};
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}Z", time);
}

/// The text as it is where it is UTF-8, each other byte written as \xNN: a damaged row still shows what it holds,
/// and the line stays JSON.
std::string Printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = at + text.size();
    while (at < end) {
        const std::size_t length = Utf8::SequenceLength(at, end);
        if (length == 0) {
            shown += fmt::format("\\x{:02X}", *at++);
            continue;
        }
        shown.append(reinterpret_cast<const char*>(at), length);
        at += length;
    }
    return shown;
}

nlohmann::json Describe(const QueuedEvent& event) {
    nlohmann::json line = {
        {"sequence", event.sequence},    {"id", Printable(event.clientId)},  {"kind", ToString(event.kind)},
        {"name", Printable(event.name)}, {"time", IsoTime(event.createdMs)}, {"state", ToString(event.state)},
        {"attempts", event.attempts},
    };
    const Result<nlohmann::json> attributes = JsonText::Parse(Printable(event.attributes));
    line["attributes"] = attributes ? *attributes : nlohmann::json(Printable(event.attributes));
    if (event.kind == QueuedKind::AdRevenue) {
        line["revenue"] = Printable(event.revenue);
        line["currency"] = Printable(event.currency);
    }
    if (event.state != QueuedState::Pending) line["finished"] = IsoTime(event.finishedMs);
    if (!event.note.empty()) line["note"] = Printable(event.note);
    return line;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    CLI::App app{"Lists what the game reported to analytics (pending, sent and dropped) as JSON lines.",
                 "lanternbay-events"};
    app.add_option("--data-dir", dataDir, "The game's data folder (default: $XDG_DATA_HOME/lanternbay)");
    if (const auto stop = CommandLine::Parse(app, std::vector<std::string>(argv + 1, argv + argc))) {
        return CommandLine::Finish(*stop);
    }
    // Log lines go to stderr only, so stdout stays pure JSON.
    Log::SetConsoleLevel(Log::Level::Warn);

    if (!dataDir.empty()) DataFolder::Use(dataDir);
    // Looking must not create the folder or the queue, so the path is taken without DataFolder::File.
    const std::filesystem::path path = DataFolder::Path() / DurableAnalytics::kQueueFileName;
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        std::fprintf(stderr, "lanternbay-events: no analytics queue in %s (the game has reported nothing there)\n",
                     DataFolder::Path().string().c_str());
        return 0;
    }
    // Only reads: a damaged queue is reported and left as it is, for the game to deal with.
    const Result<std::vector<QueuedEvent>> events = EventQueue::ReadAll(path);
    if (!events) {
        std::fprintf(stderr, "lanternbay-events: %s\n", events.error().message.c_str());
        return kExitUnreadable;
    }
    for (const QueuedEvent& event : *events) std::printf("%s\n", Describe(event).dump().c_str());
    return 0;
}
