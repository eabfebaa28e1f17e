#pragma once
// The screens' buttons: shown or hidden by their scene object, and the buttons paid for by a
// rewarded advertisement, which are offered exactly while one is ready.

#include "game/services/AdManager.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace VeskStudios {

// Shows or hides `button`'s scene object; nothing without a button.
inline void SetButtonShown(const Ref<Button>& button, bool shown) {
    if (button)
        button->GetGameObject().SetActive(shown);
}

// Shows `button` exactly while `offered` holds and a rewarded advertisement is ready; touches
// the scene object only when that changes.
inline void ShowWhileRewardedReady(const Ref<Button>& button, bool offered = true) {
    if (!button)
        return;
    const AdManager* ads = AdManager::Instance();
    const bool available = offered && ads && ads->IsRewardedAvailable();
    if (button->GetGameObject().ActiveSelf() != available)
        button->GetGameObject().SetActive(available);
}

}  // namespace VeskStudios
