#pragma once

#include <cstdint>
#include <random>

class ScriptedInput;

/// Taps random points of the playfield at a steady rate through the scripted input, the way a player's taps
/// reach the game: projected through the main camera to the screen. It leaves the HUD's buttons alone, as a
/// player would, but taps an open popup like anything else. Its draws come from a generator of its own (seeded like
/// the game's), so the game's own draws are the same with it and without it: a replay of its taps plays alike.
class Autoplayer {
public:
    Autoplayer(ScriptedInput& input, double tapsPerSecond, std::uint32_t seed = 1);

    /// Call before each frame: queues the taps that fall due in it (several in one frame make one press).
    void BeforeFrame(float frameSeconds);

private:
    ScriptedInput& input;
    double interval;  // seconds between taps; 0: never
    double sinceLastTap = 0.0;
    std::mt19937 random;
};
