#pragma once
// The particles of an effect at this moment, derived from its play state alone (time since the
// play began, when emission ended, the play's serial number): nothing is simulated step by step,
// so the picture is the same whatever the frame rate, slow motion slows it and a paused game
// freezes it. Each style has its own motion and look.

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/math.h"

namespace render {

// How a particle is drawn.
enum class ParticleLook : std::uint8_t {
    Soft,   // a blurred disc (smoke, puffs, fire)
    Disc,   // a crisp round drop
    Spark,  // a bright point (drawn added to what is behind)
    Ring,   // a thin expanding circle
};

struct Particle {
    Vector3 Position{0, 0, 0};
    float Size = 0;  // diameter in world units
    Color Tint;      // straight alpha
    ParticleLook Look = ParticleLook::Soft;
};

struct ParticleState {
    ParticleStyle Style = ParticleStyle::Burst;
    Color StartColor = Color::White();
    float Duration = 1, Lifetime = 1, Size = 0.1f, Speed = 2, Gravity = 0;
    int Count = 20;
    bool Loop = false;
    float Time = 0;             // seconds since the play began
    float EmissionEnd = 1e30f;  // when emission ended (infinite while emitting)
    float ClearedBefore = 0;    // particles emitted before this no longer show
    int Serial = 0;             // varies one play from the next
    std::uint32_t Seed = 0;     // varies one effect from another
    static ParticleState Of(const ParticleSystem& system, std::uint32_t seed);
};

// Appends the living particles of an effect emitted at `origin` (world units).
void EmitParticles(const ParticleState& state, Vector3 origin, std::vector<Particle>& out);

// The most particles one effect shows at once; a larger count is thinned out evenly.
inline constexpr int MaxParticlesPerEffect = 600;

}  // namespace render
