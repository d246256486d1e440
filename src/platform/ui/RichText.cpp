/*
 * Turns text with colour and size tags into runs of uniform style. Parse hands the mark-up to
 * Walk, which collects characters, keeps one stack of colours and one of sizes, and emits the
 * collected text whenever a tag is met; Parse then joins neighbouring pieces that look the same.
 * Anything not recognised as a tag stays in the text as written.
 */
#include "platform/ui/RichText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgb;
};

constexpr std::array<NamedColor, 23> namedColors{{
    {"aqua", 0x00FFFF},      {"black", 0x000000},   {"blue", 0x0000FF},    {"brown", 0xA52A2A},  {"cyan", 0x00FFFF},
    {"darkblue", 0x0000A0},  {"fuchsia", 0xFF00FF}, {"green", 0x008000},   {"grey", 0x808080},   {"gray", 0x808080},
    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},    {"magenta", 0xFF00FF}, {"maroon", 0x800000}, {"navy", 0x000080},
    {"olive", 0x808000},     {"orange", 0xFFA500},  {"purple", 0x800080},  {"red", 0xFF0000},    {"silver", 0xC0C0C0},
    {"teal", 0x008080},      {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
}};

// The casts matter: std::tolower is undefined for negative char values, which bytes outside ASCII
// can be.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Succeeds only if every character is a hex digit; empty input and values too large for unsigned
// give nullopt.
std::optional<unsigned> ParseHex(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// Strips one pair of quotes, and only if both ends match; a lone quote stays and makes the value
// unreadable later.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

enum class TagKind { NotATag, OpenColor, CloseColor, OpenSize, CloseSize, Style };

struct Tag {
    TagKind kind = TagKind::NotATag;
    std::string_view value;
};

// Takes the text between the angle brackets. Opening colour and size tags need a value, while the
// others must have none, so "<size>" is ordinary text. The value is a view into the mark-up, not a
// copy.
Tag ReadTag(std::string_view inside) {
    const std::size_t equals = inside.find('=');
    const std::string_view name = inside.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view{} : Unquote(inside.substr(equals + 1));
    const bool hasValue = equals != std::string_view::npos;
    if (EqualsIgnoringCase(name, "color") && hasValue) return {TagKind::OpenColor, value};
    if (EqualsIgnoringCase(name, "size") && hasValue) return {TagKind::OpenSize, value};
    if (EqualsIgnoringCase(name, "/color") && !hasValue) return {TagKind::CloseColor, {}};
    if (EqualsIgnoringCase(name, "/size") && !hasValue) return {TagKind::CloseSize, {}};
    // Bold and italic tags are recognised so that they vanish from the text, but they do not
    // change the style.
    for (const std::string_view style : {"b", "/b", "i", "/i"}) {
        if (EqualsIgnoringCase(name, style) && !hasValue) return {TagKind::Style, {}};
    }
    return {};
}

// A percentage refers to the base size, not to the enclosing tag's: with base 40, "50%" is 20
// however deeply it is nested.
std::optional<float> ParseSize(std::string_view value, float baseSize) {
    const bool percent = !value.empty() && value.back() == '%';
    if (percent) value.remove_suffix(1);
    float number = 0.0f;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // Written as !(number > 0) so that NaN is refused too.
    if (error != std::errc{} || end != value.data() + value.size() || !(number > 0.0f) || number > 10000.0f) {
        return std::nullopt;
    }
    return percent ? baseSize * number / 100.0f : number;
}

/// Walks the mark-up and reports each piece of text with the style in force.
template <class Emit>
void Walk(std::string_view markup, glm::vec4 color, float size, Emit&& emit) {
    // The bottom entry of each stack is the caller's style and is never popped, so back() is valid
    // even after surplus closing tags.
    std::vector<glm::vec4> colors{color};
    std::vector<float> sizes{size};
    std::string pending;
    const auto flush = [&] {
        if (!pending.empty()) emit(std::exchange(pending, {}), colors.back(), sizes.back());
    };
    for (std::size_t i = 0; i < markup.size(); ++i) {
        const char c = markup[i];
        // A backslash followed by the letter n, two characters in the mark-up, becomes a line
        // break.
        if (c == '\\' && i + 1 < markup.size() && markup[i + 1] == 'n') {
            pending += '\n';
            ++i;
            continue;
        }
        if (c == '\r') continue;
        if (c == '<') {
            const std::size_t close = markup.find('>', i + 1);
            const Tag tag = close == std::string_view::npos ? Tag{} : ReadTag(markup.substr(i + 1, close - i - 1));
            if (tag.kind != TagKind::NotATag) {
                // Has to come before the stacks change, so that the text collected so far keeps
                // its old style.
                flush();
                switch (tag.kind) {
                    case TagKind::OpenColor:
                        // An unreadable colour repeats the current one rather than pushing
                        // nothing, so its closing tag does not pop the enclosing colour. Sizes
                        // work the same way.
                        colors.push_back(RichText::ParseColor(tag.value).value_or(colors.back()));
                        break;
                    case TagKind::CloseColor:
                        if (colors.size() > 1) colors.pop_back();
                        break;
                    case TagKind::OpenSize:
                        sizes.push_back(ParseSize(tag.value, size).value_or(sizes.back()));
                        break;
                    case TagKind::CloseSize:
                        if (sizes.size() > 1) sizes.pop_back();
                        break;
                    case TagKind::Style:
                    case TagKind::NotATag:
                        break;
                }
                // Lands on the '>', which the loop's increment then steps over.
                i = close;
                continue;
            }
        }
        // A '<' that opens no tag is added alone and scanning resumes right after it. In "1 < 2
        // <b>x", the first '<' is therefore kept and the later tag is still found.
        pending += c;
    }
    flush();
}

}  // namespace

std::optional<glm::vec4> RichText::ParseColor(std::string_view value) {
    if (!value.empty() && (value.front() == '#' || value.front() == '$')) {
        const std::string_view digits = value.substr(1);
        const std::optional<unsigned> number = ParseHex(digits);
        if (!number) return std::nullopt;
        // Divides by the largest value the bits can hold, so F and FF both give 1.0; "#F80"
        // becomes (1.0, 0.533, 0.0).
        const auto channel = [&](int shift, int bits) {
            const unsigned mask = (1u << bits) - 1u;
            return static_cast<float>((*number >> shift) & mask) / static_cast<float>(mask);
        };
        // The digit count, not the value, picks the layout, so leading zeros matter. Four and
        // eight digits end in alpha.
        switch (digits.size()) {
            case 3:
                return glm::vec4(channel(8, 4), channel(4, 4), channel(0, 4), 1.0f);
            case 4:
                return glm::vec4(channel(12, 4), channel(8, 4), channel(4, 4), channel(0, 4));
            case 6:
                return glm::vec4(channel(16, 8), channel(8, 8), channel(0, 8), 1.0f);
            case 8:
                return glm::vec4(channel(24, 8), channel(16, 8), channel(8, 8), channel(0, 8));
            default:
                return std::nullopt;
        }
    }
    for (const NamedColor& named : namedColors) {
        if (EqualsIgnoringCase(value, named.name)) {
            return glm::vec4(static_cast<float>((named.rgb >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((named.rgb >> 8) & 0xFF) / 255.0f,
                             static_cast<float>(named.rgb & 0xFF) / 255.0f, 1.0f);
        }
    }
    return std::nullopt;
}

std::vector<TextRun> RichText::Parse(std::string_view markup, glm::vec4 color, float size) {
    std::vector<TextRun> runs;
    Walk(markup, color, size, [&](std::string text, glm::vec4 runColor, float runSize) {
        // Style tags, or colours that did not change, split the text without changing its look;
        // "a<b>b</b>c" comes back as one run, "abc".
        if (!runs.empty() && runs.back().color == runColor && runs.back().size == runSize) {
            runs.back().text += text;
        } else {
            runs.push_back(TextRun{std::move(text), runColor, runSize});
        }
    });
    return runs;
}
