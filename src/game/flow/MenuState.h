#pragma once
// The main menu over the waiting level. The first tap outside the user interface starts the level,
// unless the hive upgrade view is open (or its camera is still on the way back); leaving the
// state closes the menu.

#include "game/core/State.h"

class MenuState : public State {
public:
    // Restores the time scale and the menu blur; at the end of the frame, the upgrade hint (level
    // 1 before any speed or sting upgrade) or the hive hint (level 11 before any hive upgrade).
    Routine EnterState() override;
    Routine ExitState() override;
    // Requests the game state when the pointer went down this frame outside the user interface
    // and the hive upgrade view is closed.
    void Update() override;
};
