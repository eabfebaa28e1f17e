#pragma once
// Walks its object round a loop of waypoints at a steady speed, turning toward the next one as it
// goes. A stung person's patrol is switched off (Target::GetStung).

#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Patrol : public Component {
public:
    // Index into PatrolPoints of the waypoint being walked to.
    int CurrentPoint = 0;
    // The loop, in walking order; at least one. Kept outside the patrolling object so they stay
    // put while it moves.
    std::vector<Ref<Transform>> PatrolPoints;
    // Units per second of scaled game time; the turn rate is twice this, in radians per second.
    float MoveSpeed = 1;

    // A waypoint closer than this counts as reached.
    static constexpr float ArrivalDistance = 0.2f;

    void Fields(FieldVisitor& f) override {
        f("CurrentPoint", CurrentPoint);
        f("PatrolPoints", PatrolPoints);
        f("MoveSpeed", MoveSpeed);
    }

protected:
    // Places the object on the first waypoint.
    void OnStart() override;
    // Turns toward the current waypoint, steps toward it and moves on once it is reached.
    void OnUpdate() override;

private:
    // Whether every waypoint is set; logs and switches the patrol off otherwise.
    bool CheckRoute();
};
