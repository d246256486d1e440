/*
 * Runs a CLI11 parse and turns help, version and parse errors into a Stop that carries the text
 * and exit code. Parse installs the help layout and version flag first. On a parse error it walks
 * the original arguments again for a more telling cause: an unknown word first, then an option
 * without its value, and CLI11's own text as the last resort. UsageError shapes the chosen text
 * into one line, and printing waits until Finish.
 */
#include "platform/core/CommandLine.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "platform/core/ProjectVersion.h"

namespace CommandLine {
namespace {

// Option lines show an option's value type only; how options go together is said in their descriptions.
class HelpLayout final : public CLI::Formatter {
public:
    std::string make_option_opts(const CLI::Option* option) const override {
        // A text set on the option itself replaces everything derived below, the "(required)" mark
        // included.
        if (!option->get_option_text().empty()) return " " + option->get_option_text();
        // A flag has a type size of 0 and takes no value, so nothing follows its name.
        if (option->get_type_size() == 0 || option->get_type_name().empty()) return {};
        std::string opts = " " + option->get_type_name();
        if (option->get_expected_max() == CLI::detail::expected_max_vector_size) opts += " ...";
        if (option->get_required()) opts += " (required)";
        return opts;
    }
};

// One line, whatever CLI11 wrote.
std::string FirstLine(std::string text) {
    // Without a newline, find returns npos and substr keeps the whole text. Trailing dots and
    // spaces go too, because UsageError continues the line with "(see ...".
    text = text.substr(0, text.find('\n'));
    while (!text.empty() && (text.back() == ' ' || text.back() == '.')) text.pop_back();
    return text;
}

std::string WithOneNewline(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text + "\n";
}

std::string Number(double value) { return fmt::format("{}", value); }

std::vector<CLI::App*> Subcommands(CLI::App& app) {
    // The filter is needed to get all subcommands: called without one, CLI11 returns just those
    // that were parsed.
    return app.get_subcommands([](CLI::App*) { return true; });
}

CLI::App* Subcommand(CLI::App& scope, const std::string& word) {
    for (CLI::App* command : Subcommands(scope)) {
        if (command->check_name(word)) return command;
    }
    return nullptr;
}

const CLI::Option* FindOption(const CLI::App* scope, const std::string& name) {
    // Climbs to the parents, so an option of the main program is also recognized after a
    // subcommand.
    for (const CLI::App* level = scope; level; level = level->get_parent()) {
        if (const CLI::Option* option = level->get_option_no_throw(name)) return option;
    }
    return nullptr;
}

bool IsOptionWord(const std::string& argument) {
    // A digit after the dash means a negative number such as -5, which is a value; a lone "-" is a
    // value too.
    return argument.size() > 1 && argument[0] == '-' && !std::isdigit(static_cast<unsigned char>(argument[1]));
}

// CLI11 reports a missing argument before an unknown option or command, which hides the real mistake in
// "prog --bogus": the first word the program does not know, said in plain words.
std::optional<std::string> FirstUnknownWord(CLI::App& app, const std::vector<std::string>& arguments) {
    CLI::App* scope = &app;
    for (const std::string& argument : arguments) {
        if (argument == "--") return std::nullopt;
        // A subcommand's name moves the scope down, so the words after it are judged by that
        // subcommand's own options and commands.
        if (CLI::App* command = Subcommand(*scope, argument)) {
            scope = command;
            continue;
        }
        if (!IsOptionWord(argument)) {
            const std::vector<CLI::App*> commands = Subcommands(*scope);
            // With no subcommands to choose from, a plain word may be a positional argument or an
            // option's value, so it is not reported.
            if (commands.empty()) continue;
            std::string names;
            for (const CLI::App* sub : commands) names += (names.empty() ? "" : " or ") + sub->get_name();
            return fmt::format("unknown command {}: expected {}", argument, names);
        }
        // Drops an attached value: "--seconds=5" is looked up as "--seconds".
        const std::string name = argument.substr(0, argument.find('='));
        if (!FindOption(scope, name)) return "unknown option " + name;
    }
    return std::nullopt;
}

std::string ValueWanted(const CLI::Option& option) {
    // Prefers the same text as the help layout does, so the error and the help agree on what the
    // option takes.
    const std::string type = option.get_option_text().empty() ? option.get_type_name() : option.get_option_text();
    if (type.starts_with("FLOAT")) return "a number";
    if (type.starts_with("INT") || type.starts_with("UINT")) return "a whole number";
    if (type.empty() || type.starts_with("TEXT")) return "a value";
    return "a value (" + type + ")";
}

// CLI11 says "--seconds: 1 required FLOAT missing"; a person reads "--seconds needs a number" sooner.
std::optional<std::string> FirstOptionWithoutValue(CLI::App& app, const std::vector<std::string>& arguments) {
    CLI::App* scope = &app;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") return std::nullopt;
        if (CLI::App* command = Subcommand(*scope, argument)) scope = command;
        if (!IsOptionWord(argument)) continue;
        const std::size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const CLI::Option* option = FindOption(scope, name);
        // An option that accepts zero values, such as a flag, cannot lack one. Unknown options are
        // skipped, since Parse has already looked for them.
        if (!option || option->get_expected_min() == 0) continue;
        // "--seconds=5", "--seconds 5" and "--seconds -5" count as given; "--seconds=",
        // "--seconds" as the last word and "--seconds --other" do not.
        const bool given = equals != std::string::npos ? equals + 1 < argument.size()
                                                       : i + 1 < arguments.size() && !IsOptionWord(arguments[i + 1]);
        if (!given) return fmt::format("{} needs {}", name, ValueWanted(*option));
    }
    return std::nullopt;
}

void UseHelpLayout(CLI::App& app, const std::shared_ptr<CLI::Formatter>& layout) {
    app.formatter(layout);
    // CLI11 copies the formatter into a subcommand when that is created, so setting it on the app
    // alone would miss those that already exist.
    for (CLI::App* sub : Subcommands(app)) UseHelpLayout(*sub, layout);
}

}  // namespace

std::optional<Stop> Parse(CLI::App& app, const std::vector<std::string>& arguments) {
    UseHelpLayout(app, std::make_shared<HelpLayout>());
    app.set_version_flag("--version", fmt::format("{} {}", app.get_name(), kProjectVersion));
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // CLI11 takes them last first
    // CLI11 reports help and version by throwing types derived from ParseError, so their handlers
    // must stand before the one for ParseError.
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return Stop{0, WithOneNewline(app.help())};
    } catch (const CLI::CallForVersion&) {
        return Stop{0, WithOneNewline(app.version())};
    } catch (const CLI::ParseError& error) {
        if (const std::optional<std::string> unknown = FirstUnknownWord(app, arguments)) {
            return UsageError(app.get_name(), *unknown);
        }
        if (const std::optional<std::string> missing = FirstOptionWithoutValue(app, arguments)) {
            return UsageError(app.get_name(), *missing);
        }
        return UsageError(app.get_name(), error.what());
    }
    return std::nullopt;
}

Stop UsageError(std::string_view program, std::string_view what) {
    return Stop{kUsageError, fmt::format("{}: {} (see {} --help)\n", program, FirstLine(std::string(what)), program)};
}

int Finish(const Stop& stop) {
    std::fputs(stop.message.c_str(), stop.exitCode == 0 ? stdout : stderr);
    return stop.exitCode;
}

CLI::Validator Range(double lowest, double highest) {
    return CLI::Validator(
        [lowest, highest](std::string& text) -> std::string {
            double value = 0.0;
            // NaN converts without an error but fails every comparison; testing for it here
            // reports it as no number instead of as out of range.
            if (!CLI::detail::lexical_cast(text, value) || std::isnan(value)) return "expected a number, got " + text;
            // CLI11 takes an empty string from a validator as acceptance and other text as the
            // error.
            if (value >= lowest && value <= highest) return {};
            // Range(0.5) answers -1 with "expected 0.5 or more, got -1"; Range(0.5, 2.5) answers 3
            // with "expected 0.5 to 2.5, got 3".
            if (std::isinf(highest)) return fmt::format("expected {} or more, got {}", Number(lowest), text);
            return fmt::format("expected {} to {}, got {}", Number(lowest), Number(highest), text);
        },
        "");
}

}  // namespace CommandLine
