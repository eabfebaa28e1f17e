// Vector math, written component by component so the float32 operation order is explicit.

#include "platform/math.h"

namespace {

// Serves as a length limit in Normalize, Equal and RotateTowards, and in RotateTowards also as the
// tolerance on the cosine.
constexpr float kVectorEpsilon = 1e-5f;

// Rodrigues' rotation formula; the axis must have unit length, otherwise the result is scaled as
// well as turned.
Vector3 RotateAboutAxis(Vector3 v, Vector3 axis, float radians) {
    const float c = Mathf::Cos(radians);
    const float s = Mathf::Sin(radians);
    const Vector3 k = axis;
    const Vector3 kxv = Vec3::Cross(k, v);
    const float kv = Vec3::Dot(k, v);
    const float oneMinusC = 1.0f - c;
    return {v.x * c + kxv.x * s + k.x * kv * oneMinusC, v.y * c + kxv.y * s + k.y * kv * oneMinusC,
            v.z * c + kxv.z * s + k.z * kv * oneMinusC};
}

// A unit vector perpendicular to the unit vector n.
Vector3 OrthoNormal(Vector3 n) {
    // The threshold is 1/sqrt(2). It picks the pair of components whose squares sum to at least
    // one half, so the square root below stays well away from zero.
    if (Mathf::Abs(n.z) > 0.70710678f) {
        const float k = 1.0f / Mathf::Sqrt(n.y * n.y + n.z * n.z);
        return {0.0f, -n.z * k, n.y * k};
    }
    const float k = 1.0f / Mathf::Sqrt(n.x * n.x + n.y * n.y);
    return {-n.y * k, n.x * k, 0.0f};
}

// Moves length l toward r by at most d, never past r.
float ClampedMove(float l, float r, float d) {
    // Moving 2 toward 5 by 1 gives 3, and by 10 gives 5. A negative d moves away from r.
    if (r - l > 0.0f) {
        const float step = r - l < d ? r - l : d;
        return l + step;
    }
    const float step = l - r < d ? l - r : d;
    return l - step;
}

}  // namespace

namespace Vec3 {

float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float SqrMagnitude(Vector3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
float Magnitude(Vector3 v) {
    return Mathf::Sqrt(SqrMagnitude(v));
}

// A vector of length 1e-5 or less, or one with NaN in it, gives Zero instead of a division by
// almost nothing; callers can test for that.
Vector3 Normalize(Vector3 v) {
    const float m = Magnitude(v);
    if (m > kVectorEpsilon) {
        return {v.x / m, v.y / m, v.z / m};
    }
    return Zero;
}

// True when the points lie less than 1e-5 apart; comparing squares saves the square root.
bool Equal(Vector3 a, Vector3 b) {
    return SqrMagnitude(a - b) < kVectorEpsilon * kVectorEpsilon;
}

float Distance(Vector3 a, Vector3 b) {
    return Magnitude(a - b);
}

Vector3 Scale(Vector3 a, Vector3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

Vector3 Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vector3 ClampMagnitude(Vector3 v, float maxLength) {
    const float sq = SqrMagnitude(v);
    if (sq > maxLength * maxLength) {
        const float m = Mathf::Sqrt(sq);
        return {v.x / m * maxLength, v.y / m * maxLength, v.z / m * maxLength};
    }
    return v;
}

// Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2, 0,
// 0) gives 2 * 6 / 4 = 3 along x.
Vector3 Project(Vector3 v, Vector3 onNormal) {
    const float sq = Dot(onNormal, onNormal);
    if (sq < Mathf::Epsilon) {
        return Zero;
    }
    const float d = Dot(v, onNormal);
    return {onNormal.x * d / sq, onNormal.y * d / sq, onNormal.z * d / sq};
}

Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal) {
    const float sq = Dot(planeNormal, planeNormal);
    if (sq < Mathf::Epsilon) {
        // Without a usable normal there is nothing to remove, so v is returned whole, whereas
        // Project returns Zero.
        return v;
    }
    const float d = Dot(v, planeNormal);
    return {v.x - planeNormal.x * d / sq, v.y - planeNormal.y * d / sq,
            v.z - planeNormal.z * d / sq};
}

// The normal must be of unit length, as it is not normalised here: (1, -1, 0) on (0, 1, 0) gives f
// = -2 and so (1, 1, 0).
Vector3 Reflect(Vector3 direction, Vector3 normal) {
    const float f = 2.0f * Dot(normal, direction);
    return {direction.x - f * normal.x, direction.y - f * normal.y, direction.z - f * normal.z};
}

float Angle(Vector3 a, Vector3 b) {
    const float den = Mathf::Sqrt(SqrMagnitude(a) * SqrMagnitude(b));
    if (den < 1e-15f) {
        return 0.0f;
    }
    // Rounding can push the cosine of parallel vectors just past 1, where Acos would return NaN.
    const float d = Mathf::Clamp(Dot(a, b) / den, -1.0f, 1.0f);
    return Mathf::Acos(d) * Mathf::Rad2Deg;
}

// Positive when Cross(a, b) points along the axis: x to y about z is +90. A zero dot product
// counts as positive, so exactly opposite vectors give +180.
float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
    return Angle(a, b) * Mathf::Sign(Dot(axis, Cross(a, b)));
}

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance) {
    const Vector3 d = target - current;
    const float sq = SqrMagnitude(d);
    // The separate zero test matters for a negative maxDistance, which skips the second half: it
    // steps away from the target, and needs a non-zero distance to divide by.
    if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) {
        return target;
    }
    const float dist = Mathf::Sqrt(sq);
    return {current.x + d.x / dist * maxDistance, current.y + d.y / dist * maxDistance,
            current.z + d.z / dist * maxDistance};
}

Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                      float maxMagnitudeDelta) {
    const float la = Magnitude(current);
    const float lb = Magnitude(target);
    // A vector of almost no length has no direction to turn, so the move is a straight line
    // instead.
    if (!(la > kVectorEpsilon && lb > kVectorEpsilon)) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    const Vector3 an = current / la;
    const Vector3 bn = target / lb;
    const float d = Dot(an, bn);
    // Within about 0.26 degrees the cross product is too short to give a reliable axis.
    if (d > 1.0f - kVectorEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    Vector3 rotated;
    // For opposite vectors the cross product vanishes as well, and each perpendicular axis is as
    // good as another.
    if (d < -1.0f + kVectorEpsilon) {
        rotated = RotateAboutAxis(an, OrthoNormal(an), maxRadiansDelta);
    } else {
        const float angle = Mathf::Acos(d);
        const Vector3 axis = Normalize(Cross(an, bn));
        rotated = RotateAboutAxis(an, axis, maxRadiansDelta < angle ? maxRadiansDelta : angle);
    }
    // Direction and length change independently, each under its own limit.
    return rotated * ClampedMove(la, lb, maxMagnitudeDelta);
}

Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime) {
    smoothTime = 0.0001f > smoothTime ? 0.0001f : smoothTime;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    const Vector3 originalTo = target;
    // The speed limit clamps the length of the change, not each component.
    const float maxChange = maxSpeed * smoothTime;
    const float maxChangeSq = maxChange * maxChange;
    const float sq = SqrMagnitude(change);
    if (sq > maxChangeSq) {
        const float m = Mathf::Sqrt(sq);
        change = {change.x / m * maxChange, change.y / m * maxChange, change.z / m * maxChange};
    }
    target = current - change;
    // Built from the old velocity, so it has to come before velocity is overwritten.
    const Vector3 temp = {(velocity.x + omega * change.x) * deltaTime,
                          (velocity.y + omega * change.y) * deltaTime,
                          (velocity.z + omega * change.z) * deltaTime};
    velocity = {(velocity.x - omega * temp.x) * exp, (velocity.y - omega * temp.y) * exp,
                (velocity.z - omega * temp.z) * exp};
    Vector3 output = {target.x + (change.x + temp.x) * exp, target.y + (change.y + temp.y) * exp,
                      target.z + (change.z + temp.z) * exp};
    // Would pass the target: stop on it. Landing exactly on it does not count here.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

}  // namespace Vec3
