#pragma once

class Scene;

/// A small lit scene with the interface widgets the window tests look at: a floor with a few gold coins, a
/// label "Title" in rich text (green "+10", red "BONUS" and gold "x2" among white letters), an active button
/// "ActiveButton", a greyed one "GreyedButton" of the same colour, and a slider "LevelBar".
class InterfaceFixture {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    static void Build(Scene& scene);
};
