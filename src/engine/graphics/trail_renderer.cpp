// Trails: recent world positions of an object, dropped as they grow older than the trail time.

#include <algorithm>

#include "platform/graphics_effects.h"
#include "platform/math.h"
#include "platform/time.h"

REGISTER_COMPONENT(TrailRenderer);

void TrailRenderer::Fields(FieldVisitor& f) {
    f("Time", time_);
    f("StartWidth", startWidth_);
    f("EndWidth", endWidth_);
    f("StartColor", startColor_);
    f("EndColor", endColor_);
    f("Emitting", emitting_);
    f("MinVertexDistance", minVertexDistance_);
}

float TrailRenderer::AgeFraction(const TrailPoint& point) const {
    if (time_ <= 0)
        return 1;
    return Mathf::Clamp01((::Time::TimeSinceStart() - point.Time) / time_);
}

void TrailRenderer::Trim(float now) {
    if (time_ <= 0) {
        points_.clear();
        return;
    }
    // Points are appended in time order, so the front is the oldest and the loop can stop at the
    // first one still young enough.
    while (!points_.empty() && now - points_.front().Time >= time_)
        points_.pop_front();
}

void TrailRenderer::OnLateUpdate() {
    const float now = ::Time::TimeSinceStart();
    // Trimmed before the emitting test, so a trail that stopped emitting still fades out.
    Trim(now);
    if (!emitting_ || time_ <= 0)
        return;
    const Vector3 position = GetTransform().Position();
    // Measured from the last stored point, not the last frame, so slow movement adds up until it
    // earns a point.
    if (points_.empty() ||
        Vec3::Distance(points_.back().Position, position) >= minVertexDistance_) {
        points_.push_back(TrailPoint{position, now});
        while (points_.size() > MaxPoints)
            points_.pop_front();
    }
}

Tween DOTrailTime(TrailRenderer& trail, float end, float duration) {
    // The tween can outlive the trail, so both callbacks test this reference before use.
    Ref<TrailRenderer> target(trail);
    return Tweens::To([target] { return target ? target->GetTime() : 0.0f; },
                      [target](float seconds) {
                          if (target)
                              target->SetTime(seconds);
                      },
                      end, duration)
        .SetTarget(trail.GetGameObject());
}
