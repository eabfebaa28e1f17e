// Scalar math. Every expression is written in the order the results depend on: float32 after
// each operation, transcendentals evaluated in double and rounded once.

#include "platform/math.h"

#include <climits>
#include <cmath>

namespace {

// Float to int the way the x86 conversion instruction does it: NaN and out-of-range values give
// INT_MIN instead of undefined behaviour.
int ToIntOrIndefinite(double d) {
    // Written as a negated range test because each comparison with NaN is false, which sends NaN
    // here too. The upper bound is exclusive, since 2147483648 itself does not fit in an int.
    if (!(d >= -2147483648.0 && d < 2147483648.0)) {
        return INT_MIN;
    }
    return static_cast<int>(d);
}

}  // namespace

namespace Mathf {

float Sin(float f) {
    return static_cast<float>(std::sin(static_cast<double>(f)));
}
float Cos(float f) {
    return static_cast<float>(std::cos(static_cast<double>(f)));
}
float Tan(float f) {
    return static_cast<float>(std::tan(static_cast<double>(f)));
}
float Asin(float f) {
    return static_cast<float>(std::asin(static_cast<double>(f)));
}
float Acos(float f) {
    return static_cast<float>(std::acos(static_cast<double>(f)));
}
float Atan(float f) {
    return static_cast<float>(std::atan(static_cast<double>(f)));
}
float Atan2(float y, float x) {
    return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float Sqrt(float f) {
    return static_cast<float>(std::sqrt(static_cast<double>(f)));
}
float Pow(float f, float p) {
    return static_cast<float>(std::pow(static_cast<double>(f), static_cast<double>(p)));
}
float Exp(float f) {
    return static_cast<float>(std::exp(static_cast<double>(f)));
}
float Log(float f) {
    return static_cast<float>(std::log(static_cast<double>(f)));
}
float Floor(float f) {
    return static_cast<float>(std::floor(static_cast<double>(f)));
}
float Ceil(float f) {
    return static_cast<float>(std::ceil(static_cast<double>(f)));
}
float Abs(float f) {
    return std::fabs(f);
}

// NaN fails both comparisons and comes back as NaN. With lo above hi, a value below lo gives lo.
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Also works for a falling range: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25. Equal ends
// would divide by zero, so they give 0.
float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

// Floor, not truncation, makes negative input wrap upwards: -30 with length 360 gives -30 + 360 =
// 330. The clamp catches rounding that would land just outside the range.
float Repeat(float t, float length) {
    return Clamp(t - Floor(t / length) * length, 0.0f, length);
}

// Folds a sawtooth of twice the length: t = 5 with length 3 gives r = 5, then 3 - |5 - 3| = 1.
float PingPong(float t, float length) {
    const float r = Repeat(t, length * 2.0f);
    return length - Abs(r - length);
}

// The shorter signed turn, with half a turn reported as +180: from 350 to 10 gives 20, and from 10
// to 350 gives 340 - 360 = -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

// The result is not wrapped back: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) {
    float d = Repeat(b - a, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return a + d * Clamp01(t);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (Abs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

// Strictly within reach it returns the target as given; otherwise it steps along the shorter turn
// from current. So 350 towards 10 by 5 gives 355, and by exactly 20 gives 370 rather than 10.
float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float d = DeltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) {
        return target;
    }
    return MoveTowards(current, current + d, maxDelta);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

// Zero counts as positive, so the result is 1 or -1 and can be used as a factor.
float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

// The tolerance grows with the larger value, 0.001 around 1000, and a tiny fixed floor takes over
// near zero, where a relative one would vanish.
bool Approximately(float a, float b) {
    const float largest = Abs(a) > Abs(b) ? Abs(a) : Abs(b);
    const float relative = 1e-6f * largest;
    const float floor = Epsilon * 8.0f;
    return Abs(b - a) < (relative > floor ? relative : floor);
}

// Ties go to even in the default rounding mode; std::round would send them away from zero.
float Round(float f) {
    return static_cast<float>(std::nearbyint(static_cast<double>(f)));
}
int RoundToInt(float f) {
    return ToIntOrIndefinite(std::nearbyint(static_cast<double>(f)));
}
int FloorToInt(float f) {
    return ToIntOrIndefinite(std::floor(static_cast<double>(f)));
}
int CeilToInt(float f) {
    return ToIntOrIndefinite(std::ceil(static_cast<double>(f)));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Keeps the division below finite when the caller passes zero or a negative time.
    smoothTime = 0.0001f > smoothTime ? 0.0001f : smoothTime;
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap stand-in for e^-x, accurate enough for x up to a few units.
    const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float originalTo = target;
    const float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    // The spring chases a point at most maxChange away: with maxSpeed 10 and smoothTime 0.5 it is
    // 5 units off however far the real target is, which originalTo keeps for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never step past the target. The test is deliberately asymmetric: from above, landing exactly
    // on the target also counts.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
    // Moves the target to within half a turn of current, so that the spring takes the shorter way:
    // from 350 to 10 it aims at 370.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

}  // namespace Mathf
