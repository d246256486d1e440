#pragma once

#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

/// How every program of the game reads its command line, so that all of them answer alike: --help and
/// --version print on stdout and exit 0; a usage error prints one line on stderr, "PROGRAM: what was wrong
/// (see PROGRAM --help)", and exits 2.
namespace CommandLine {

inline constexpr int kUsageError = 2;

/// A program that stops after reading its command line: the text to print and the exit code.
struct Stop {
    int exitCode = 0;
    std::string message;
};

/// Gives `app` (named after its program) --version and the shared help layout, then parses `arguments`
/// (without the program's own name). Empty when the program goes on.
std::optional<Stop> Parse(CLI::App& app, const std::vector<std::string>& arguments);
/// A usage error the program found itself, after parsing.
Stop UsageError(std::string_view program, std::string_view what);
/// Prints the message (stdout for exit code 0, stderr otherwise) and returns the exit code.
int Finish(const Stop& stop);

/// A number from `lowest` to `highest` (no upper bound by default), refused with a message that names the
/// bounds in plain decimals.
CLI::Validator Range(double lowest, double highest = std::numeric_limits<double>::infinity());

}  // namespace CommandLine
