/*
 * Works out which particles of an effect show at one moment. ParticleState::Of copies the play
 * state out of the component; EmitParticles finds the birth indices that can still be alive, thins
 * them to the cap and hands each survivor to Place, which computes position, size, colour and look
 * directly from the age. Random variation comes from a Dice rebuilt on each call from seed, serial
 * and index, so a particle keeps its speed and direction between frames. Results are appended, so
 * clearing the list is up to the caller.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr float Gravity = 9.81f;

// Each step can be undone (xor-shifts and odd multipliers), so different inputs never collide.
// Zero maps to zero, so Next has to add a constant before hashing.
std::uint32_t Hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Deterministic random numbers for one particle.
class Dice {
public:
    // The serial is multiplied before the index is mixed in; a plain xor would give serial 1,
    // index 2 the same dice as serial 2, index 1.
    Dice(std::uint32_t seed, int serial, long index)
        : state_(Hash(seed ^ Hash(static_cast<std::uint32_t>(serial) * 0x9E3779B9U ^
                                  static_cast<std::uint32_t>(index)))) {}
    // Keeps the top 24 bits, which a float holds exactly: the largest result is 16777215 /
    // 16777216, so rounding cannot reach 1.
    float Next() {  // in [0, 1)
        state_ = Hash(state_ + 0x6D2B79F5U);
        return static_cast<float>(state_ >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
    // Equal slices of height on a sphere have equal area, so a uniform height and a uniform angle
    // give no crowding at the poles.
    Vector3 Direction() {  // uniform on the sphere
        const float z = Range(-1, 1), a = Range(0, 6.2831853f);
        const float r = std::sqrt(std::max(0.0f, 1 - z * z));
        return {r * std::cos(a), z, r * std::sin(a)};
    }
    Vector3 Upward(float minY) {  // on the sphere, above y = minY
        Vector3 d = Direction();
        d.y = minY + (1 - minY) * std::abs(d.y);
        return Vec3::Normalize(d);
    }

private:
    std::uint32_t state_;
};

// White, the default StartColor, counts as no colour chosen: several styles then use their own.
// Alpha is ignored.
bool IsWhite(Color c) {
    return c.r > 0.99f && c.g > 0.99f && c.b > 0.99f;
}

Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// One particle of age `age` (0..lifetime) at `origin`.
void Place(const ParticleState& s, Vector3 origin, long index, float age,
           std::vector<Particle>& out) {
    // Draw order is part of the look: speed first, size second, direction after. An extra draw in
    // between would change the values that follow it.
    Dice dice(s.Seed, s.Serial, index);
    const float life = std::max(s.Lifetime, 1e-3f);
    const float f = std::clamp(age / life, 0.0f, 1.0f);  // fraction of life used
    const float speed = s.Speed * dice.Range(0.55f, 1.15f);
    const float size = s.Size * dice.Range(0.7f, 1.3f);
    const Vector3 down(0, -1, 0);
    // With drag 2.5 at age 1, travel is (1 - e^-2.5) / 2.5 = 0.37 seconds' worth of speed, and it
    // can never pass 0.4. The fall is not dragged. Zero drag takes the plain age because the
    // formula would divide by zero.
    auto ballistic = [&](Vector3 direction, float gravityScale, float drag) {
        // Linear drag slows the particle; the travel is the integral of the decaying speed.
        const float travel = drag > 0 ? (1 - std::exp(-drag * age)) / drag : age;
        return origin + direction * (speed * travel) +
               down * (0.5f * Gravity * gravityScale * age * age);
    };
    Particle p;
    switch (s.Style) {
        case ParticleStyle::Burst:
            p.Position = ballistic(dice.Direction(), s.Gravity, 2.5f);
            p.Size = size * (1 - f);
            p.Tint = WithAlpha(s.StartColor, 1 - f * f);
            p.Look = ParticleLook::Spark;
            break;
        case ParticleStyle::Splash: {
            const Color c = IsWhite(s.StartColor) ? Color{0.75f, 0.88f, 1, 0.9f} : s.StartColor;
            // At least normal gravity, so drops fall even when the effect's own gravity is 0.
            p.Position = ballistic(dice.Upward(0.55f), std::max(1.0f, s.Gravity), 0.5f);
            p.Size = size * (1 - 0.4f * f);
            p.Tint = WithAlpha(c, 1 - f);
            p.Look = ParticleLook::Disc;
            break;
        }
        case ParticleStyle::Poof: {
            const Color c =
                IsWhite(s.StartColor) ? Color{0.96f, 0.96f, 0.96f, 0.85f} : s.StartColor;
            p.Position =
                ballistic(dice.Direction(), s.Gravity - 0.05f, 3) + Vector3(0, 0.3f * age, 0);
            p.Size = size * (1 + 2.2f * std::sqrt(f));
            p.Tint = WithAlpha(c, 0.8f * (1 - f));
            p.Look = ParticleLook::Soft;
            break;
        }
        case ParticleStyle::Blood: {
            const Color c = IsWhite(s.StartColor) ? Color{0.55f, 0.02f, 0.04f, 1} : s.StartColor;
            p.Position = ballistic(dice.Upward(0.1f), std::max(1.0f, s.Gravity), 0.3f);
            p.Size = size * (1 - 0.3f * f);
            // Opaque for the first 80% of life, then a straight fade: at f = 0.9 the factor is
            // 0.5.
            p.Tint = WithAlpha(c, f < 0.8f ? 1 : (1 - f) * 5);
            p.Look = ParticleLook::Disc;
            break;
        }
        case ParticleStyle::Impact:
            if (index % 6 == 0) {  // every sixth particle is a ring
                p.Position = origin;
                p.Size = size * (1 + 10 * f);
                p.Tint = WithAlpha(s.StartColor, 1 - f);
                p.Look = ParticleLook::Ring;
            } else {
                p.Position = ballistic(dice.Direction(), s.Gravity, 6);
                p.Size = size * (1 - f);
                p.Tint = WithAlpha(s.StartColor, 1 - f);
                p.Look = ParticleLook::Spark;
            }
            break;
        case ParticleStyle::Explosion:
            if (index % 3 == 0) {  // debris
                p.Position = ballistic(dice.Upward(0.2f), std::max(1.0f, s.Gravity), 0.4f);
                p.Size = size * 0.5f;
                p.Tint = WithAlpha(Color{0.2f, 0.17f, 0.15f, 1}, 1 - f * f);
                p.Look = ParticleLook::Disc;
            } else {  // fire turning to smoke
                const Color fire = IsWhite(s.StartColor) ? Color{1, 0.62f, 0.15f, 1} : s.StartColor;
                p.Position = ballistic(dice.Direction(), -0.05f, 4);
                p.Size = size * (1.2f + 2.5f * std::sqrt(f));
                p.Tint = WithAlpha(Mix(fire, Color{0.3f, 0.3f, 0.3f, 1}, std::min(1.0f, f * 1.6f)),
                                   1 - f);
                p.Look = ParticleLook::Soft;
            }
            break;
        case ParticleStyle::Sparkle: {
            p.Position =
                ballistic(dice.Direction() * 0.5f, 0, 2) + Vector3(0, s.Speed * 0.4f * age, 0);
            // Swings between 0.1 and 1, so the size stays positive; the index shifts the phase so
            // that neighbours do not blink together.
            const float twinkle = 0.55f + 0.45f * std::sin(age * 24 + static_cast<float>(index));
            p.Size = size * twinkle * (1 - 0.5f * f);
            p.Tint =
                WithAlpha(IsWhite(s.StartColor) ? Color{1, 0.95f, 0.6f, 1} : s.StartColor, 1 - f);
            p.Look = ParticleLook::Spark;
            break;
        }
        case ParticleStyle::Smoke: {
            const Color c = IsWhite(s.StartColor) ? Color{0.55f, 0.55f, 0.55f, 0.7f} : s.StartColor;
            const Vector3 sideways = dice.Direction() * 0.25f;
            p.Position = origin + Vector3(sideways.x, 0, sideways.z) * (s.Speed * age) +
                         Vector3(0, s.Speed * 0.6f * age, 0);
            p.Size = size * (1 + 3 * f);
            p.Tint = WithAlpha(c, 0.7f * std::sin(3.1416f * f));
            p.Look = ParticleLook::Soft;
            break;
        }
    }
    if (p.Size > 0 && p.Tint.a > 0.003f)
        out.push_back(p);
}

}  // namespace

ParticleState ParticleState::Of(const ParticleSystem& system, std::uint32_t seed) {
    ParticleState s;
    s.Style = system.Style();
    s.StartColor = system.GetColor();
    s.Duration = system.Duration();
    s.Lifetime = system.Lifetime();
    s.Size = system.Size();
    s.Speed = system.Speed();
    s.Gravity = system.Gravity();
    s.Count = system.Count();
    s.Loop = system.Loop();
    s.Time = system.PlaybackTime();
    s.EmissionEnd = system.EmissionEndTime();
    s.ClearedBefore = system.ClearedBefore();
    s.Serial = system.PlaySerial();
    s.Seed = seed;
    return s;
}

void EmitParticles(const ParticleState& s, Vector3 origin, std::vector<Particle>& out) {
    if (s.Count <= 0 || s.Lifetime <= 0 || s.Serial <= 0)
        return;
    // Particle k is born at k * interval; a play that does not loop emits Count of them over its
    // duration, a looping one keeps going at the same pace.
    const float duration = std::max(s.Duration, 0.0f);
    const double interval = duration > 0 ? static_cast<double>(duration) / s.Count : 0.0;
    long first = 0, last = s.Count;  // candidates [first, last); all at once without a duration
    if (interval > 0) {
        // Taking the smaller value also keeps the default EmissionEnd of 1e30 out of the cast to
        // long below, where it would not fit.
        const double end = std::min<double>(s.Time, s.EmissionEnd);
        // With Count 20 over 1 second the interval is 0.05. At Time 0.52 and Lifetime 0.3, first
        // is floor(4.4) = 4 and last is 10 + 1 = 11. The range is slightly generous: the age test
        // in the loop drops index 4, whose age is 0.32.
        first = std::max(0L, static_cast<long>(std::floor((s.Time - s.Lifetime) / interval)));
        last = static_cast<long>(std::floor(end / interval)) + 1;
        if (!s.Loop)
            last = std::min<long>(last, s.Count);
    }
    const long total = std::max(0L, last - first);
    // Rounds up: 1000 candidates give a stride of 2 and 500 particles, while 600 still give 1.
    const long stride = std::max(1L, (total + MaxParticlesPerEffect - 1) / MaxParticlesPerEffect);
    for (long k = first; k < last; k += stride) {
        const float born = static_cast<float>(k * interval);
        if (born < s.ClearedBefore || born > s.Time)
            continue;
        // Not applied without an interval: all particles are then born at 0, and a burst stays
        // visible after its emission has ended.
        if (interval > 0 && born >= s.EmissionEnd)
            continue;
        const float age = s.Time - born;
        if (age >= s.Lifetime)
            continue;
        Place(s, origin, k, age, out);
    }
}

}  // namespace render
