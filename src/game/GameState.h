#pragma once
// The level is being played: the bee is flying.

#include "core/State.h"

class GameState : public State {
public:
    // Starts the game manager's launch and reports the level start to product analytics.
    Routine EnterState() override;
    // Stops the bee, waits 0.25 s of scaled time, then restores the time scale and the colour.
    Routine ExitState() override;
    void Update() override {}
};
