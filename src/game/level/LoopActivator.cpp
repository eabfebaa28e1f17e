/*
 * Compares the saved loop count with Loop once at the start; with Loop 2 and IfGreater set, the
 * change applies from 3 loops on.
 */
#include "game/level/LoopActivator.h"

#include "game/save/SaveMgr.h"
#include "platform/log.h"

void LoopActivator::OnStart() {
    if (!SaveMgr::Data) {
        Log::Error("LoopActivator on '" + Name() + "': the save record is not loaded; left as is");
        return;
    }
    const int loops = SaveMgr::Data->Loops;
    if ((loops > Loop && IfGreater) || (loops < Loop && !IfGreater)) {
        GetGameObject().SetActive(Enable);
    }
}

REGISTER_COMPONENT(LoopActivator);
