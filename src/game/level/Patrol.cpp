/*
 * Moves the object toward one waypoint at a time and advances the index on arrival, wrapping at
 * the end of the list. The route is checked again each frame, because a waypoint may disappear
 * during play.
 */
#include "game/level/Patrol.h"

#include <string>

#include "platform/log.h"
#include "platform/math.h"
#include "platform/time.h"

bool Patrol::CheckRoute() {
    bool complete = !PatrolPoints.empty();
    for (const Ref<Transform>& point : PatrolPoints)
        complete = complete && static_cast<bool>(point);
    if (!complete) {
        Log::Error("Patrol on '" + Name() + "': the route needs at least one waypoint and no " +
                   "empty entries; the patrol is switched off");
        SetEnabled(false);
    }
    return complete;
}

void Patrol::OnStart() {
    if (!CheckRoute())
        return;
    GetTransform().SetPosition(PatrolPoints[0]->Position());
    CurrentPoint = 0;
}

void Patrol::OnUpdate() {
    const int count = static_cast<int>(PatrolPoints.size());
    // CurrentPoint is a scene field and may hold any number; an empty list also ends up at 0 and
    // is then stopped by CheckRoute before the index is used.
    if (CurrentPoint < 0 || CurrentPoint >= count)
        CurrentPoint = 0;
    if (!CheckRoute())
        return;
    Transform& transform = GetTransform();
    const float dt = Time::DeltaTime();
    const Vector3 point = PatrolPoints[static_cast<std::size_t>(CurrentPoint)]->Position();
    const Vector3 toPoint = point - transform.Position();

    // At MoveSpeed 1 this turns by at most 2 radians, about 115 degrees, per second.
    const Vector3 facing = Vec3::RotateTowards(transform.Forward(), toPoint, 2 * MoveSpeed * dt, 0);
    transform.SetRotation(Quat::LookRotation(facing, Vec3::Up));
    transform.SetPosition(Vec3::MoveTowards(transform.Position(), point, MoveSpeed * dt));

    // Measured after the step, so the next frame already heads for the following waypoint.
    if (Vec3::Distance(transform.Position(), point) < ArrivalDistance) {
        CurrentPoint = CurrentPoint + 1 >= count ? 0 : CurrentPoint + 1;
    }
}

REGISTER_COMPONENT(Patrol);
