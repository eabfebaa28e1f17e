#pragma once
// The state machine of a level scene: menu, game, end. It enters the menu state when first
// enabled; every level scene holds one, and a scene load brings a fresh one.

#include <string_view>

#include "core/StateMachine.h"
#include "game/EndState.h"
#include "game/GameState.h"
#include "game/MenuState.h"

class GameStateMgr : public StateMachine<GameStateMgr> {
public:
    static constexpr std::string_view FullTypeName = "GameStateMgr";

    // The machine's three states, created with it.
    ::MenuState MenuState;
    ::GameState GameState;
    ::EndState EndState;

    // The class name of the current state ("MenuState", "GameState", "EndState"); empty without
    // one.
    std::string_view CurrentStateName() const;

protected:
    void OnStart() override;
};
