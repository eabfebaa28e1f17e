#include "platform/random.h"

#include <cmath>
#include <random>

// xoshiro128** (Blackman and Vigna): small, fast and statistically sound for a game's draws.
namespace {

constexpr std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// SplitMix64 spreads a 32-bit seed over the 128-bit state, so nearby seeds give unrelated runs.
Random::State StateFromSeed(std::uint32_t seed) {
    std::uint64_t z = seed;
    Random::State state;
    for (int i = 0; i < 4; i += 2) {
        z += 0x9E3779B97F4A7C15ull;
        std::uint64_t x = z;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        x ^= x >> 31;
        state.s[i] = static_cast<std::uint32_t>(x);
        state.s[i + 1] = static_cast<std::uint32_t>(x >> 32);
    }
    return state;
}

Random::State& Current() {
    static Random::State state = StateFromSeed(std::random_device{}());
    return state;
}

// Uniform in [0, bound) for bound >= 1, by Lemire's multiply-and-reject: no modulo bias.
std::uint32_t UniformBelow(std::uint32_t bound) {
    std::uint64_t m = std::uint64_t{Random::NextUInt()} * bound;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < bound) {
        const std::uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = std::uint64_t{Random::NextUInt()} * bound;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32);
}

}  // namespace

namespace Random {

void InitState(std::uint32_t seed) {
    Current() = StateFromSeed(seed);
}

State GetState() {
    return Current();
}

void SetState(const State& state) {
    // xoshiro never leaves the all-zero state, so it must never be entered.
    if (state == State{}) {
        Current() = StateFromSeed(0);
    } else {
        Current() = state;
    }
}

std::uint32_t NextUInt() {
    std::uint32_t* s = Current().s;
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Value() {
    // 24 bits over 2^24 - 1 steps: 0 and 1 are both reachable, every step exact in float.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

float Range(float a, float b) {
    const float t = Value();
    return a + (b - a) * t;
}

int Range(int a, int b) {
    if (a == b) {
        return a;
    }
    const std::int64_t span = std::int64_t{a < b ? b : a} - std::int64_t{a < b ? a : b};
    const std::int64_t k = UniformBelow(static_cast<std::uint32_t>(span));
    return static_cast<int>(a < b ? std::int64_t{a} + k : std::int64_t{a} - k);
}

Vector3 InsideUnitSphere() {
    for (;;) {
        const float x = 2.0f * Value() - 1.0f;
        const float y = 2.0f * Value() - 1.0f;
        const float z = 2.0f * Value() - 1.0f;
        if (x * x + y * y + z * z <= 1.0f) {
            return {x, y, z};
        }
    }
}

Vector3 OnUnitSphere() {
    const float z = 2.0f * Value() - 1.0f;
    const double phi = 2.0 * 3.14159265358979323846 * static_cast<double>(Value());
    const double r = std::sqrt(std::fmax(0.0, 1.0 - static_cast<double>(z) * z));
    return {static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)), z};
}

Vector2 InsideUnitCircle() {
    for (;;) {
        const float x = 2.0f * Value() - 1.0f;
        const float y = 2.0f * Value() - 1.0f;
        if (x * x + y * y <= 1.0f) {
            return {x, y};
        }
    }
}

}  // namespace Random
