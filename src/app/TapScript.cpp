/*
 * Parses "X,Y,T" taps and plays them on a clock that adds up frame lengths.
 */
#include "app/TapScript.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "platform/core/Screen.h"
#include "platform/input/ScriptedInput.h"

namespace {

std::optional<double> ReadNumber(std::string_view& text, bool last) {
    const std::size_t comma = text.find(',');
    // The first two numbers need a comma after them and the last must have none, so "0.9,0.2"
    // fails at Y and "0.9,0.2,1.5,3" at T.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    const std::string part(text.substr(0, comma));
    double value = 0.0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first character it cannot use, so "0.5x" is caught by comparing
    // `end`.
    if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    text.remove_prefix(last ? text.size() : comma + 1);
    return value;
}

}  // namespace

std::optional<ScriptedTap> ScriptedTap::Parse(std::string_view text) {
    const std::optional<double> x = ReadNumber(text, false);
    const std::optional<double> y = x ? ReadNumber(text, false) : std::nullopt;
    const std::optional<double> at = y ? ReadNumber(text, true) : std::nullopt;
    // A value in `at` means x and y were read too, so both can be dereferenced.
    if (!at || *x < 0.0 || *x > 1.0 || *y < 0.0 || *y > 1.0 || *at < 0.0) return std::nullopt;
    return ScriptedTap{{static_cast<float>(*x), static_cast<float>(*y)}, *at};
}

TapScript::TapScript(ScriptedInput& input, std::vector<ScriptedTap> taps) : input(input), pending(std::move(taps)) {
    std::stable_sort(pending.begin(), pending.end(),
                     [](const ScriptedTap& a, const ScriptedTap& b) { return a.atSeconds > b.atSeconds; });
}

void TapScript::BeforeFrame(float frameSeconds) {
    // A tap is due at the first frame that starts at or after its time.
    while (!pending.empty() && pending.back().atSeconds <= elapsed) {
        const glm::vec2 fraction = pending.back().windowFraction;
        // The script measures Y from the top and the input from the bottom: 0.9,0.2 in a 1000 by
        // 500 window taps at 900,400.
        input.Tap({fraction.x * static_cast<float>(Screen::width()),
                   (1.0f - fraction.y) * static_cast<float>(Screen::height())});
        pending.pop_back();
    }
    elapsed += frameSeconds;
}
