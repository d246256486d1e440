#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

class ScriptedInput;

/// One tap of a script: where, as fractions of the window from its top-left corner (as one reads a screenshot),
/// and when, in seconds from the start of the run.
struct ScriptedTap {
    glm::vec2 windowFraction{0.5f};
    double atSeconds = 0.0;

    /// "X,Y,T", e.g. "0.9,0.2,1.5"; X and Y within 0..1, T not negative. Empty when it does not read.
    static std::optional<ScriptedTap> Parse(std::string_view text);
};

/// Plays scripted taps through the scripted input, each in the frame in which its time comes.
class TapScript {
public:
    TapScript(ScriptedInput& input, std::vector<ScriptedTap> taps);

    /// Call before each frame.
    void BeforeFrame(float frameSeconds);

private:
    ScriptedInput& input;
    std::vector<ScriptedTap> pending;  // latest first
    double elapsed = 0.0;
};
