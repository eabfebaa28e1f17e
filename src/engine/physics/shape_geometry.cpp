/*
 * Compares collider shapes within a rounding tolerance and finds the point of a shape nearest to a
 * given point. Boxes and capsules are solved in the shape's own frame and turned back to world
 * space, while spheres need only the centre. The distance measure is built on the nearest point,
 * so points inside come out as exactly 0.
 */
#include "engine/physics/shape_geometry.h"

#include <algorithm>
#include <cmath>

namespace {
Vector3 ToLocal(const Pose& pose, Vector3 point) {
    return glm::inverse(pose.Rotation) * (point - pose.Position);
}

Vector3 ToWorld(const Pose& pose, Vector3 local) {
    return pose.Position + pose.Rotation * local;
}
}  // namespace

namespace {
bool Close(float a, float b) {
    // The tolerance is absolute below 1 and relative above: 0.001 and 0.002 differ, while 100 and
    // 100.0005 match, as 0.0005 is under 0.001.
    return std::abs(a - b) <= 1e-5f * std::max({1.0f, std::abs(a), std::abs(b)});
}
}  // namespace

bool SameShape(const ShapeDims& a, const ShapeDims& b) {
    if (a.Kind != b.Kind)
        return false;
    switch (a.Kind) {
        case ShapeKind::Box:
            return Close(a.HalfExtents.x, b.HalfExtents.x) &&
                   Close(a.HalfExtents.y, b.HalfExtents.y) &&
                   Close(a.HalfExtents.z, b.HalfExtents.z);
        case ShapeKind::Sphere:
            return Close(a.Radius, b.Radius);
        case ShapeKind::Capsule:
            return a.Axis == b.Axis && Close(a.Radius, b.Radius) && Close(a.Height, b.Height);
    }
    return false;
}

Vector3 ClosestPointOnShape(const ShapeDims& shape, const Pose& pose, Vector3 point) {
    switch (shape.Kind) {
        case ShapeKind::Box: {
            const Vector3 local = ToLocal(pose, point);
            const Vector3 h = shape.HalfExtents;
            const Vector3 clamped{std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y),
                                  std::clamp(local.z, -h.z, h.z)};
            // Unchanged by clamping means inside. Returning the input avoids the rounding of a
            // trip through local space.
            if (clamped == local)
                return point;
            return ToWorld(pose, clamped);
        }
        case ShapeKind::Sphere: {
            const Vector3 offset = point - pose.Position;
            const float distance = glm::length(offset);
            if (distance <= shape.Radius)
                return point;
            // Only outside points get here, so with a radius of 0 or more the divisor is above
            // zero.
            return pose.Position + offset * (shape.Radius / distance);
        }
        case ShapeKind::Capsule: {
            const Vector3 local = ToLocal(pose, point);
            // Half the length between the cap centres: height 2 and radius 0.5 give 0.5. A height
            // under two radii gives 0, a plain sphere. With axis 1, local point (0, 3, 0) clamps
            // to y 0.5 and lands on the tip at y 1.
            const float halfSegment = std::max(0.0f, shape.Height * 0.5f - shape.Radius);
            Vector3 onSegment{0, 0, 0};
            onSegment[shape.Axis] = std::clamp(local[shape.Axis], -halfSegment, halfSegment);
            const Vector3 offset = local - onSegment;
            const float distance = glm::length(offset);
            if (distance <= shape.Radius)
                return point;
            return ToWorld(pose, onSegment + offset * (shape.Radius / distance));
        }
    }
    return point;
}

float DistanceToShape(const ShapeDims& shape, const Pose& pose, Vector3 point) {
    return glm::length(point - ClosestPointOnShape(shape, pose, point));
}
