#include "game/flow/EndState.h"

#include "game/flow/GameManager.h"
#include "game/ui/UIPanelLose.h"
#include "game/ui/UIPanelWin.h"

Routine EndState::EnterState() {
    // A bonus level has no losing end: it always closes on the win screen.
    if (GameManager::BonusLevel)
        PlayerWon = true;
    if (PlayerWon) {
        VeskStudios::UIPanelWin::Open();
    } else {
        VeskStudios::UIPanelLose::Open();
    }
    co_await NextFrame();
}

Routine EndState::ExitState() {
    co_await NextFrame();
}
