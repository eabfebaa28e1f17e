#pragma once
// The one random number generator of the game. Every random draw goes through it, so a run is
// repeatable from its seed. Until InitState is called it starts from a seed drawn from the system.

#include "platform/math.h"

#include <cstdint>

namespace Random {
// The generator's whole state; copy it out and back in to replay a stretch of draws.
struct State {
    std::uint32_t s[4] = {0, 0, 0, 0};
    bool operator==(const State&) const = default;
};

void InitState(std::uint32_t seed);  // reseeds; the same seed always gives the same sequence
State GetState();
void SetState(const State& state);  // an all-zero state is replaced by the seed-0 state

std::uint32_t NextUInt();  // 32 uniformly random bits
float Value();             // uniform in [0, 1], both ends reachable
// Uniform in [min(a, b), max(a, b)], both ends inclusive; Range(a, a) = a.
float Range(float a, float b);
// a < b: uniform in [a, b - 1]; a == b: a; a > b: uniform in [b + 1, a]. Unbiased.
// So list[Range(0, size)] is always in bounds.
int Range(int a, int b);
Vector3 InsideUnitSphere();  // uniform over the ball's volume, |p| <= 1
Vector3 OnUnitSphere();      // uniform direction, |p| = 1
Vector2 InsideUnitCircle();  // uniform over the unit disk, |p| <= 1
}  // namespace Random
