#pragma once

#include "platform/core/Component.h"
#include "platform/input/Input.h"

/// Stands for the playfield in interface tests: counts the presses the interface left to the game and those
/// it took.
class PlayfieldTaps final : public ComponentT<PlayfieldTaps> {
public:
    int taps = 0;
    int takenByInterface = 0;

private:
    void Update() override {
        if (!Input::GetMouseButtonDown(0)) return;
        if (Input::pointerTakenByInterface()) {
            ++takenByInterface;
        } else {
            ++taps;
        }
    }
};
