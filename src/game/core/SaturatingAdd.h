#pragma once
// Counters of the save record stop at the ends of their 32-bit range instead of overflowing: a
// launch, a loop, a level or a payment past the limit leaves the counter at the limit.

#include <limits>

// value + change, held to the range of int.
constexpr int SaturatingAdd(int value, int change) {
    int sum = 0;
    if (__builtin_add_overflow(value, change, &sum))
        return change > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return sum;
}
