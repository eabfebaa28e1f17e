#pragma once
// A train that crosses the level along the world z axis again and again: each pass jumps to
// z = 150 and runs to z = -150 in a random travel time, and the next pass follows after a random
// pause, whether or not the previous run has arrived.

#include "platform/routine.h"
#include "platform/scene.h"

class TrainMove : public Component {
public:
    static constexpr float StartZ = 150;
    static constexpr float EndZ = -150;
    // Travel time and pause, whole seconds drawn uniformly from these inclusive ranges.
    static constexpr int MinTravelSeconds = 1;
    static constexpr int MaxTravelSeconds = 4;
    static constexpr int MinPauseSeconds = 3;
    static constexpr int MaxPauseSeconds = 6;

protected:
    void OnStart() override;

private:
    // The endless pass loop.
    Routine Run();
};
