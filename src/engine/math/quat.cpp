// Quaternion math. The formulas are written out here rather than taken from GLM, whose Euler and
// look-at conventions are right-handed and whose operation order differs.

#include "platform/math.h"

namespace {

constexpr float kQuatEpsilon = 1e-6f;
// Past this |sin(pitch)| the Euler read-back treats the rotation as gimbal-locked (about 89.74°).
constexpr float kGimbalThreshold = 0.99999f;

// Builds a quaternion from components in (x, y, z, w) order, independent of GLM's constructor
// order.
Quaternion Xyzw(float x, float y, float z, float w) {
    Quaternion q;
    q.x = x;
    q.y = y;
    q.z = z;
    q.w = w;
    return q;
}

// Brings an angle in degrees into [0, 360), with the small tolerance around 0 the read-back keeps.
float MakePositive(float degrees) {
    const float neg = -0.0001f * Mathf::Rad2Deg;
    const float pos = 360.0f + neg;
    if (degrees < neg) {
        degrees += 360.0f;
    } else if (degrees > pos) {
        degrees -= 360.0f;
    }
    return degrees + 0.0f;
}

// The rotation whose matrix has the orthonormal columns x, y, z.
Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    const float tr = m00 + m11 + m22;
    if (tr > 0.0f) {
        float r = Mathf::Sqrt(tr + 1.0f);
        const float w = r * 0.5f;
        r = 0.5f / r;
        return Xyzw((m21 - m12) * r, (m02 - m20) * r, (m10 - m01) * r, w);
    }
    if (m00 >= m11 && m00 >= m22) {
        float r = Mathf::Sqrt(m00 - m11 - m22 + 1.0f);
        const float qx = r * 0.5f;
        r = 0.5f / r;
        return Xyzw(qx, (m01 + m10) * r, (m02 + m20) * r, (m21 - m12) * r);
    }
    if (m11 >= m22) {
        float r = Mathf::Sqrt(m11 - m00 - m22 + 1.0f);
        const float qy = r * 0.5f;
        r = 0.5f / r;
        return Xyzw((m01 + m10) * r, qy, (m12 + m21) * r, (m02 - m20) * r);
    }
    float r = Mathf::Sqrt(m22 - m00 - m11 + 1.0f);
    const float qz = r * 0.5f;
    r = 0.5f / r;
    return Xyzw((m02 + m20) * r, (m12 + m21) * r, qz, (m10 - m01) * r);
}

// The unit coordinate axis along which the unit vector v has its smallest component.
Vector3 LeastAlignedAxis(Vector3 v) {
    const float ax = Mathf::Abs(v.x), ay = Mathf::Abs(v.y), az = Mathf::Abs(v.z);
    if (ax < ay) {
        return ax < az ? Vec3::Right : Vec3::Forward;
    }
    return ay < az ? Vec3::Up : Vec3::Forward;
}

}  // namespace

namespace Quat {

Quaternion Euler(float x, float y, float z) {
    const float hx = x * Mathf::Deg2Rad * 0.5f;
    const float hy = y * Mathf::Deg2Rad * 0.5f;
    const float hz = z * Mathf::Deg2Rad * 0.5f;
    const float cx = Mathf::Cos(hx), sx = Mathf::Sin(hx);
    const float cy = Mathf::Cos(hy), sy = Mathf::Sin(hy);
    const float cz = Mathf::Cos(hz), sz = Mathf::Sin(hz);
    return Xyzw(cy * sx * cz + sy * cx * sz, sy * cx * cz - cy * sx * sz,
                cy * cx * sz - sy * sx * cz, cy * cx * cz + sy * sx * sz);
}

Quaternion Euler(Vector3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 EulerAngles(Quaternion q) {
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    const float m00 = 1.0f - (yy + zz), m01 = xy - wz, m02 = xz + wy;
    const float m10 = xy + wz, m11 = 1.0f - (xx + zz), m12 = yz - wx;
    const float m22 = 1.0f - (xx + yy);

    // Pitch is read in [-90, 90]. Near straight up or down roll and yaw turn about the same axis;
    // then roll is 0 and the whole turn about the vertical goes into yaw.
    const float s = -m12;
    float pitch, yaw, roll;
    if (s >= kGimbalThreshold) {
        pitch = 90.0f;
        yaw = Mathf::Atan2(m01, m00) * Mathf::Rad2Deg;
        roll = 0.0f;
    } else if (s <= -kGimbalThreshold) {
        pitch = -90.0f;
        yaw = Mathf::Atan2(-m01, m00) * Mathf::Rad2Deg;
        roll = 0.0f;
    } else {
        pitch = Mathf::Asin(s) * Mathf::Rad2Deg;
        yaw = Mathf::Atan2(m02, m22) * Mathf::Rad2Deg;
        roll = Mathf::Atan2(m10, m11) * Mathf::Rad2Deg;
    }
    return {MakePositive(pitch), MakePositive(yaw), MakePositive(roll)};
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    const Vector3 n = Vec3::Normalize(axis);
    if (n == Vec3::Zero) {
        return Identity;
    }
    const float h = degrees * Mathf::Deg2Rad * 0.5f;
    const float s = Mathf::Sin(h);
    return Xyzw(n.x * s, n.y * s, n.z * s, Mathf::Cos(h));
}

Quaternion Multiply(Quaternion l, Quaternion r) {
    return Xyzw(l.w * r.x + l.x * r.w + l.y * r.z - l.z * r.y,
                l.w * r.y + l.y * r.w + l.z * r.x - l.x * r.z,
                l.w * r.z + l.z * r.w + l.x * r.y - l.y * r.x,
                l.w * r.w - l.x * r.x - l.y * r.y - l.z * r.z);
}

Vector3 Rotate(Quaternion q, Vector3 p) {
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    return {(1.0f - (yy + zz)) * p.x + (xy - wz) * p.y + (xz + wy) * p.z,
            (xy + wz) * p.x + (1.0f - (xx + zz)) * p.y + (yz - wx) * p.z,
            (xz - wy) * p.x + (yz + wx) * p.y + (1.0f - (xx + yy)) * p.z};
}

Quaternion Inverse(Quaternion q) {
    return Xyzw(-q.x, -q.y, -q.z, q.w);
}

float Dot(Quaternion a, Quaternion b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

bool Equal(Quaternion a, Quaternion b) {
    return Dot(a, b) > 1.0f - kQuatEpsilon;
}

Quaternion Normalize(Quaternion q) {
    const float m = Mathf::Sqrt(Dot(q, q));
    if (m < Mathf::Epsilon) {
        return Identity;
    }
    return Xyzw(q.x / m, q.y / m, q.z / m, q.w / m);
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    if (d < 0.0f) {
        d = -d;
        b = Xyzw(-b.x, -b.y, -b.z, -b.w);
    }
    if (d < 0.95f) {
        const float theta = Mathf::Acos(d);
        const float s = 1.0f / Mathf::Sin(theta);
        const float sa = Mathf::Sin((1.0f - t) * theta);
        const float sb = Mathf::Sin(t * theta);
        return Xyzw((a.x * sa + b.x * sb) * s, (a.y * sa + b.y * sb) * s, (a.z * sa + b.z * sb) * s,
                    (a.w * sa + b.w * sb) * s);
    }
    // Small angle: a normalised straight-line blend is close enough and cannot divide by ~0.
    return Normalize(Xyzw(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t));
}

Quaternion Lerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    if (Dot(a, b) < 0.0f) {
        return Normalize(Xyzw(a.x + t * (-b.x - a.x), a.y + t * (-b.y - a.y),
                              a.z + t * (-b.z - a.z), a.w + t * (-b.w - a.w)));
    }
    return Normalize(Xyzw(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z),
                          a.w + t * (b.w - a.w)));
}

float Angle(Quaternion a, Quaternion b) {
    const float ad = Mathf::Abs(Dot(a, b));
    const float d = ad < 1.0f ? ad : 1.0f;
    return d > 1.0f - kQuatEpsilon ? 0.0f : Mathf::Acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    const float angle = Angle(from, to);
    if (angle == 0.0f) {
        return to;
    }
    const float t = maxDegreesDelta / angle;
    return SlerpUnclamped(from, to, t < 1.0f ? t : 1.0f);
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    const float m = Vec3::Magnitude(forward);
    if (m < 1e-5f) {
        return Identity;
    }
    const Vector3 z = forward / m;
    Vector3 x = Vec3::Cross(up, z);
    const float mx = Vec3::Magnitude(x);
    if (mx < 1e-5f) {
        return FromToRotation(Vec3::Forward, z);
    }
    x = x / mx;
    const Vector3 y = Vec3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = Vec3::Normalize(from);
    const Vector3 b = Vec3::Normalize(to);
    const float d = Vec3::Dot(a, b);
    // The half-way construction: axis Cross(a, b), w = 1 + cos(angle), then normalise. It is exact
    // at the parallel end, and a zero input gives identity.
    const float w = 1.0f + d;
    if (w < kQuatEpsilon) {
        // Opposite directions: half a turn about an axis perpendicular to `from`.
        const Vector3 axis = Vec3::Normalize(Vec3::Cross(a, LeastAlignedAxis(a)));
        return Xyzw(axis.x, axis.y, axis.z, 0.0f);
    }
    const Vector3 c = Vec3::Cross(a, b);
    return Normalize(Xyzw(c.x, c.y, c.z, w));
}

}  // namespace Quat
