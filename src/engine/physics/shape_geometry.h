#pragma once
// World-space shapes of colliders and the exact distance measures used by the overlap query and to
// place contact points and normals of casts.

#include "platform/math.h"

enum class ShapeKind { Box, Sphere, Capsule };

// A shape with its world dimensions (the collider's scale already applied).
struct ShapeDims {
    ShapeKind Kind = ShapeKind::Box;
    Vector3 HalfExtents{0.5f, 0.5f, 0.5f};  // box
    float Radius = 0.5f;                    // sphere, capsule
    float Height = 2;                       // capsule: total length along Axis, caps included
    int Axis = 1;                           // capsule: 0 x, 1 y, 2 z of the shape's rotation
    bool operator==(const ShapeDims&) const = default;
};

// A position and rotation in the world (no scale).
struct Pose {
    Vector3 Position{0, 0, 0};
    Quaternion Rotation{1, 0, 0, 0};
};

// Whether two shapes differ by no more than rounding (relative 1e-5).
bool SameShape(const ShapeDims& a, const ShapeDims& b);

// The point of the shape's volume nearest to `point`; `point` itself when inside.
Vector3 ClosestPointOnShape(const ShapeDims& shape, const Pose& pose, Vector3 point);
// Distance from `point` to the shape's volume; 0 when inside or on the surface.
float DistanceToShape(const ShapeDims& shape, const Pose& pose, Vector3 point);
