#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

/// A stretch of text in one size and colour (UTF-8).
struct TextRun {
    std::string text;
    glm::vec4 color{1.0f};
    float size = 36.0f;
    bool operator==(const TextRun&) const = default;
};

/// The mark-up the game's texts and log lines use: `<size=N>` (N in the text's units, or N% of the text's
/// size), `<color=#RRGGBB>` (also #RGB, #RRGGBBAA, a `$`-prefixed hex value and the usual colour names such as
/// Green or Red), their closing tags, `<b>`/`<i>` (accepted and dropped: the face is bold already), and line
/// breaks as a newline or the two characters `\n`. A tag with a value it cannot read is still removed, so no
/// mark-up shows on screen; text in angle brackets that is no tag stays text.
class RichText {
public:
    /// Splits `markup` into runs starting from the text's own `color` and `size`.
    static std::vector<TextRun> Parse(std::string_view markup, glm::vec4 color, float size);
    /// A colour value: #RGB, #RGBA, #RRGGBB or #RRGGBBAA, the same with `$`, or a name (any letter case).
    static std::optional<glm::vec4> ParseColor(std::string_view value);
};
