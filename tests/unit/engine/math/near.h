/*
 * Compares vectors and quaternions within a tolerance and returns a GoogleTest result, so a
 * failing EXPECT_TRUE prints the numbers involved. The component-wise checks tell q from -q, while
 * the rotation check ignores that sign. Choose the latter when only the orientation matters.
 */
#pragma once
// Tolerant comparisons for vectors and quaternions, reporting every component on failure.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"

inline testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tolerance) {
    // The limit is inclusive, so a tolerance of 0 asks for equal components. A NaN fails because
    // its comparisons are false.
    if (std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance &&
        std::fabs(actual.z - expected.z) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
           << expected.x << ", " << expected.y << ", " << expected.z << ") within " << tolerance;
}

// Compares in (x, y, z, w) order, sign included.
inline testing::AssertionResult Near(Quaternion actual, float x, float y, float z, float w,
                                     float tolerance) {
    if (std::fabs(actual.x - x) <= tolerance && std::fabs(actual.y - y) <= tolerance &&
        std::fabs(actual.z - z) <= tolerance && std::fabs(actual.w - w) <= tolerance) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
           << "), expected (" << x << ", " << y << ", " << z << ", " << w << ") within "
           << tolerance;
}

// The same rotation: q and -q both count.
inline testing::AssertionResult SameRotation(Quaternion a, Quaternion b) {
    // For unit quaternions this is the cosine of half the angle between them, so the limit below
    // accepts rotations up to about 0.5 degrees apart.
    const float d = std::fabs(Quat::Dot(a, b));
    if (d > 1.0f - 1e-5f) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") and (" << b.x << ", "
           << b.y << ", " << b.z << ", " << b.w << ") differ: |dot| = " << d;
}
