#include "game/flow/EndState.h"

#include "game/flow/GameManager.h"

Routine EndState::EnterState() {
    // A bonus level has no losing end: it always closes on the win screen.
    if (GameManager::BonusLevel)
        PlayerWon = true;
    co_await NextFrame();
}

Routine EndState::ExitState() {
    co_await NextFrame();
}
