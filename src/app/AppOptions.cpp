/*
 * Turns the command line into AppOptions, or into an exit code and message when the program should
 * not go on. The options are declared first, each bound to a field or local variable together with
 * its range and its links to other options. The parse then fills them in, and the checks after it
 * cover what a declaration can't express: tap scripts, the window size and the length of a
 * headless run. The first problem found ends the work, so the caller gets either complete options
 * or none.
 */
#include "app/AppOptions.h"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "persistence/DozerData.h"
#include "platform/core/CommandLine.h"

namespace {

constexpr int kSmallestWindow = 64;
constexpr int kLargestWindow = 16384;

/// "WIDTHxHEIGHT", each within the sizes a window can take.
bool ReadWindowSize(std::string_view text, int& width, int& height) {
    // Splits at the first x, so 1280x720 gives 1280 and 720. In 1280x720x2 the second part is
    // 720x2, which fails as a number.
    const std::size_t cross = text.find('x');
    if (cross == std::string_view::npos) return false;
    const auto read = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // The whole text has to be used up, which rejects 1280px, and a number too large for an
        // int comes back as an error. The range check also turns away negative sizes.
        return error == std::errc() && end == digits.data() + digits.size() && value >= kSmallestWindow &&
               value <= kLargestWindow;
    };
    // The width may already be written when the height turns out bad. That does no harm here,
    // because the caller then returns no options at all.
    return read(text.substr(0, cross), width) && read(text.substr(cross + 1), height);
}

}  // namespace

ParsedOptions ParseAppOptions(const std::vector<std::string>& arguments) {
    AppOptions options;
    CLI::App app{"Lantern Bay: a coin-pusher arcade game.", "lanternbay"};
    app.add_flag("--headless", options.headless,
                 "Run without a window or sound, as fast as possible, and print a JSON summary");
    // The option is kept so that the headless check at the end can tell a missing --seconds from
    // one given as 0. The range has to admit 0, as that is a valid choice in a window.
    auto* secondsOption =
        app.add_option("--seconds", options.seconds,
                       "Game seconds to run (headless: required, above 0; in a window 0 runs until it is closed)")
            ->check(CommandLine::Range(0.0));
    app.add_option("--seed", options.seed, "Random seed, for a reproducible run");
    app.add_option("--data-dir", options.dataDir, "Folder for the player's data (default: $XDG_DATA_HOME/lanternbay)");
    app.add_option("--settings", options.settingsFile, "Settings file overriding the built-in defaults")
        ->check(CLI::ExistingFile);
    // A tap a frame at most, and no more coins than a saved playfield may hold: beyond them a run only stalls.
    app.add_option("--autoplay", options.autoplayRate,
                   "Tap this many times a second at random playfield points (headless or --screenshot)")
        ->check(CommandLine::Range(0.0, 60.0));
    app.add_option("--coins", options.startCoins, "Start with this many coins on the playfield")
        ->check(CommandLine::Range(0, kMaxRestoredCoins));
    // Kept in a variable so that the options which only make sense with a screenshot can require
    // it; giving --at without --screenshot, say, is a usage error.
    auto* screenshot =
        app.add_option("--screenshot", options.screenshotFile,
                       "Save the frame at --at seconds as PNG and exit (in a window, not with --headless)");
    app.add_option("--at", options.screenshotAt, "With --screenshot: the game second at which it is taken")
        ->check(CommandLine::Range(0.0))
        ->needs(screenshot);
    app.add_flag("--from-launch", options.screenshotFromLaunch,
                 "With --screenshot: count --at from launch, so the screenshot can show the start-up scene (default: "
                 "from the game scene)")
        ->needs(screenshot);
    // An exclusion works in both directions, so it is enough to state it on one of the two
    // options. A name given as text must belong to an option already declared.
    screenshot->excludes("--headless");
    app.add_option("--advert-at", options.advertAt,
                   "Open a rewarded advert this many game seconds after the game scene opens (or once one is ready), "
                   "to see the advert card; it pays nothing")
        ->check(CommandLine::Range(0.0));
    // The parser writes into this list through a reference while it runs, so it has to live until
    // the parse is over; the texts are converted afterwards.
    std::vector<std::string> taps;
    app.add_option("--tap", taps,
                   "With --screenshot: tap at X,Y (fractions of the window from its top-left) at T seconds")
        ->type_name("X,Y,T")
        ->needs(screenshot);
    app.add_option("--shower-at", options.showerAt,
                   "Start a coin shower this many game seconds after the game opens, to see it; it costs nothing")
        ->check(CommandLine::Range(0.0));
    app.add_option("--walls-at", options.wallsAt,
                   "Raise the side walls this many game seconds after the game opens, to see them")
        ->check(CommandLine::Range(0.0));
    app.add_flag("--verbose", options.verbose,
                 "Show every log line on the terminal, also the ones that repeat (the log file always has them all)");
    app.add_option("--shots-every", options.shotsEvery,
                   "With --screenshot: also save a frame every S game seconds beside it (shot-0010.0.png), to watch "
                   "a stretch of play")
        ->check(CommandLine::Range(0.1))
        ->needs(screenshot);
    // Read as text because one argument fills two fields. It stays empty when the option is not
    // given.
    std::string windowSize;
    app.add_option("--window", windowSize,
                   "Open the window at this size in points, e.g. 1280x720 (default: 540x960; not with --headless)")
        ->type_name("WxH")
        ->excludes("--headless");

    app.add_option("--series", options.seriesFile,
                   "With --headless: write game seconds, level, XP, wallet and coins earned every 10 game seconds "
                   "into this CSV file, for balancing")
        ->type_name("FILE")
        ->needs("--headless");
    auto* record = app.add_option("--record", options.recordFile,
                                  "Write the play session into this play log (docs/play-log.md), to replay it later")
                       ->type_name("FILE");
    // Has to come after the options it excludes, since they are looked up by name. Ruling out
    // --screenshot also rules out --at, --from-launch, --tap and --shots-every, which all require
    // it. --headless, --window and --verbose can still be combined with a replay.
    app.add_option("--replay", options.replayFile,
                   "Play the session of this play log again, frame for frame, and say whether it ends as recorded "
                   "(with --headless: without a window, as fast as possible)")
        ->type_name("FILE")
        ->excludes(record)
        ->excludes(screenshot)
        ->excludes("--seconds")
        ->excludes("--data-dir")
        ->excludes("--seed")
        ->excludes("--autoplay")
        ->excludes("--coins")
        ->excludes("--advert-at")
        ->excludes("--shower-at")
        ->excludes("--walls-at")
        ->excludes("--settings")
        ->excludes("--series");

    // A stop from the parser is passed on with its own exit code and message, and without options
    // the caller can't carry on by mistake.
    if (const auto stop = CommandLine::Parse(app, arguments)) return {std::nullopt, stop->exitCode, stop->message};
    // Gives the checks below the same form of result as a failed parse, with the program name and
    // the reason in the message.
    const auto usage = [](std::string_view what) {
        const CommandLine::Stop stop = CommandLine::UsageError("lanternbay", what);
        return ParsedOptions{std::nullopt, stop.exitCode, stop.message};
    };
    for (const std::string& tap : taps) {
        const std::optional<ScriptedTap> parsed = ScriptedTap::Parse(tap);
        if (!parsed) {
            // Quotes the tap as it was typed, so that with several taps on the command line the
            // wrong one can be found.
            return usage(fmt::format("--tap {}: expected X,Y,T with X and Y within 0..1 and T not negative", tap));
        }
        options.taps.push_back(*parsed);
    }
    // Without --window the width and height keep their defaults from AppOptions.
    if (!windowSize.empty() && !ReadWindowSize(windowSize, options.windowWidth, options.windowHeight)) {
        return usage(fmt::format("--window {}: expected WIDTHxHEIGHT, each from {} to {}", windowSize, kSmallestWindow,
                                 kLargestWindow));
    }
    // A replay is exempt: --replay excludes --seconds, so without the exemption a headless replay
    // could never be started.
    if (options.headless && options.seconds <= 0.0 && options.replayFile.empty()) {
        // With --seconds 0 the message asks for a value above 0; with no --seconds at all it
        // explains that the option is needed.
        return usage(secondsOption->count() ? "--headless needs --seconds above 0"
                                            : "--headless needs --seconds S, the game seconds to run");
    }
    return {options, 0, {}};
}
