#pragma once

class CoinRain;
class Scene;

/// The demo's interface: a top bar with coin and gem counters, a rich-text title, a button that pauses and
/// resumes the coin rain (with a burst of coins), a greyed button, and a level bar that fills as coins drop.
class DemoHud {
public:
    static void Build(Scene& scene, CoinRain& rain);
};
