#pragma once

#include <functional>

class Engine;

/// Runs frames in real time (the window's vsync sets the pace) until the game quits or, when `gameSeconds`
/// is above 0, that much game time has passed; `afterFirstFrame` runs once the first frame is on the screen.
/// Returns the number of frames run.
long RunWindowed(Engine& engine, double gameSeconds, const std::function<void()>& afterFirstFrame);
