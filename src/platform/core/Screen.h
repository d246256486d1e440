#pragma once

/// Size of the drawable area in pixels (the window's, or the headless default of a 540x960 portrait phone).
class Screen {
public:
    static int width() { return screenWidth; }
    static int height() { return screenHeight; }
    static void SetSize(int width, int height) {
        screenWidth = width > 0 ? width : 1;
        screenHeight = height > 0 ? height : 1;
    }

private:
    static inline int screenWidth = 540;
    static inline int screenHeight = 960;
};
