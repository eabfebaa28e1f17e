#pragma once
// Math the game sees: float32 vectors and quaternions on GLM, with the conventions of our engine.
// Left-handed axes: +X right, +Y up, +Z forward. Every angle the game sees is in degrees.
// A positive rotation about an axis is clockwise seen from the axis' positive end (left-hand rule),
// so a positive yaw turns the nose right and a positive pitch tips it down.
// Everything is computed in float32 in source order; transcendental helpers go through double.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;  // identity is Quaternion(1, 0, 0, 0) in GLM's (w, x, y, z) constructor order

// An RGBA colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace Mathf {
inline constexpr float PI = 3.14159274f;
inline constexpr float Deg2Rad = PI * 2.0f / 360.0f;
inline constexpr float Rad2Deg = 1.0f / Deg2Rad;
inline constexpr float Epsilon = 1.401298e-45f;
inline constexpr float Infinity = __builtin_inff();

// Transcendentals: computed in double, rounded to float.
float Sin(float f);
float Cos(float f);
float Tan(float f);
float Asin(float f);
float Acos(float f);
float Atan(float f);
float Atan2(float y, float x);
float Sqrt(float f);
float Pow(float f, float p);
float Exp(float f);
float Log(float f);
float Floor(float f);
float Ceil(float f);
float Abs(float f);

float Clamp(float v, float lo, float hi);  // lo checked first; no swap when lo > hi
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
float Repeat(float t, float length);         // Repeat(-1, 3) = 2
float PingPong(float t, float length);       // PingPong(4, 3) = 2
float DeltaAngle(float current, float target);  // in (-180, 180]
float LerpAngle(float a, float b, float t);     // result not wrapped
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
float SmoothStep(float from, float to, float t);
float Sign(float f);  // Sign(0) = +1
bool Approximately(float a, float b);
float Round(float f);     // half to even
int RoundToInt(float f);  // half to even: RoundToInt(2.5f) = 2, RoundToInt(0.35f * 10) = 4
int FloorToInt(float f);
int CeilToInt(float f);

// Critically damped smoothing toward a moving target; the caller keeps `velocity` between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);
}  // namespace Mathf

namespace Vec3 {
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Back{0, 0, -1};
inline constexpr Vector3 Right{1, 0, 0};
inline constexpr Vector3 Left{-1, 0, 0};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Down{0, -1, 0};

float Dot(Vector3 a, Vector3 b);
Vector3 Cross(Vector3 a, Vector3 b);  // Cross(forward, right) = up
float Magnitude(Vector3 v);
float SqrMagnitude(Vector3 v);
Vector3 Normalize(Vector3 v);  // zero vector when |v| <= 1e-5
bool Equal(Vector3 a, Vector3 b);  // distance < 1e-5
float Distance(Vector3 a, Vector3 b);
Vector3 Scale(Vector3 a, Vector3 b);
Vector3 Lerp(Vector3 a, Vector3 b, float t);
Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t);
Vector3 ClampMagnitude(Vector3 v, float maxLength);
Vector3 Project(Vector3 v, Vector3 onNormal);
Vector3 ProjectOnPlane(Vector3 v, Vector3 planeNormal);
Vector3 Reflect(Vector3 direction, Vector3 normal);
float Angle(Vector3 a, Vector3 b);  // degrees in [0, 180]
float SignedAngle(Vector3 a, Vector3 b, Vector3 axis);
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistance);
// Turns `current` toward `target` by at most maxRadiansDelta (radians) and changes its length by at
// most maxMagnitudeDelta.
Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                      float maxMagnitudeDelta);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime,
                   float maxSpeed, float deltaTime);
}  // namespace Vec3

namespace Quat {
inline const Quaternion Identity{1, 0, 0, 0};

Quaternion Euler(float x, float y, float z);  // roll z, then pitch x, then yaw y, parent axes
Quaternion Euler(Vector3 degrees);
Vector3 EulerAngles(Quaternion q);  // each angle read back in [0, 360)
Quaternion AngleAxis(float degrees, Vector3 axis);
Quaternion Multiply(Quaternion lhs, Quaternion rhs);  // apply rhs first, then lhs
Vector3 Rotate(Quaternion q, Vector3 v);
Quaternion Inverse(Quaternion q);
float Dot(Quaternion a, Quaternion b);
bool Equal(Quaternion a, Quaternion b);  // Dot > 1 - 1e-6
Quaternion Normalize(Quaternion q);
Quaternion Slerp(Quaternion a, Quaternion b, float t);  // t clamped; nlerp when the angle is small
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t);
Quaternion Lerp(Quaternion a, Quaternion b, float t);
float Angle(Quaternion a, Quaternion b);  // degrees in [0, 180]
Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
Quaternion LookRotation(Vector3 forward, Vector3 up = Vec3::Up);  // zero forward gives identity
Quaternion FromToRotation(Vector3 from, Vector3 to);
}  // namespace Quat
