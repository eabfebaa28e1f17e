#include "game/flow/EndState.h"

#include "game/flow/GameManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanelBonusLevel.h"
#include "game/ui/UIPanelCollectKey.h"
#include "game/ui/UIPanelLose.h"
#include "game/ui/UIPanelWin.h"
#include "platform/log.h"

Routine EndState::EnterState() {
    // The third key of the level: the key chest comes first, and the end waits until it closes.
    GameManager* manager = GameManager::Instance();
    if (manager && manager->GiveKeyUnlock) {
        if (VeskStudios::UIController::FindPanel("UIPanelCollectKey")) {
            VeskStudios::UIPanelCollectKey::Open();
            const Ref<GameManager> waiting(manager);
            // A named wait: g++ 12 destroys the captures of an awaited temporary twice.
            WaitWhile chestOpen([waiting] { return waiting && waiting->GiveKeyUnlock; });
            co_await chestOpen;
        } else {
            // Without the screen nothing would ever release the wait: the keys stay for later.
            Log::Error("EndState: the scene has no key chest screen; the chest is not offered");
        }
    }
    // A bonus level has no losing end: it always closes on the win screen.
    if (GameManager::BonusLevel) {
        PlayerWon = true;
        if (VeskStudios::UIController::FindPanel("UIPanelBonusLevel"))
            VeskStudios::UIPanelBonusLevel::Close();
    }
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
