/*
 * Starts an endless routine in OnStart that resets only the train's z and tweens it across,
 * leaving x and y alone.
 */
#include "game/level/TrainMove.h"

#include "platform/random.h"
#include "platform/transform_tweens.h"

void TrainMove::OnStart() {
    StartRoutine(Run());
}

Routine TrainMove::Run() {
    while (true) {
        Transform& transform = GetTransform();
        Vector3 position = transform.Position();
        position.z = StartZ;
        transform.SetPosition(position);
        // Range excludes its upper bound for integers, hence + 1: Range(1, 5) yields 1 to 4.
        const int travel = Random::Range(MinTravelSeconds, MaxTravelSeconds + 1);
        const int pause = Random::Range(MinPauseSeconds, MaxPauseSeconds + 1);
        DOMoveZ(transform, EndZ, static_cast<float>(travel));
        co_await WaitForSeconds(static_cast<float>(pause));
    }
}

REGISTER_COMPONENT(TrainMove);
