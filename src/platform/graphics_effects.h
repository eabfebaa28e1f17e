#pragma once
// Particle effects and trails (included by platform/graphics.h). Both keep their own clock in
// scaled game time, so slow motion slows them down and a time scale of 0 freezes them.

#include <cstddef>
#include <deque>
#include <string>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/tween.h"

// The look of a particle effect; the renderer draws each style its own way.
enum class ParticleStyle {
    Burst,      // bright sparks flying outward at once (the launch from the hive)
    Splash,     // a spray thrown up and falling back
    Poof,       // a soft puff of smoke that grows and fades
    Blood,      // dark drops thrown out and falling
    Impact,     // a short ring of sparks where something hit
    Explosion,  // a fireball with debris
    Sparkle,    // glittering points rising (a collected key, a bought upgrade)
    Smoke,      // a slow column of smoke
};
inline EnumNameList EnumNames(ParticleStyle) {
    return {{"Burst", 0},  {"Splash", 1},    {"Poof", 2},    {"Blood", 3},
            {"Impact", 4}, {"Explosion", 5}, {"Sparkle", 6}, {"Smoke", 7}};
}

// A particle effect. One play emits Count particles over Duration seconds (forever while Loop is
// set); each particle lives Lifetime seconds. The component tracks the play by time only; the
// renderer derives the particles from PlaybackTime, EmissionEndTime and PlaySerial.
//
//   Play ──emitting──> Duration reached (or Stop) ──particles fading──> last particle gone
//   IsEmitting: from Play until Duration (or Stop); IsPlaying: from Play until the last particle
//   emitted has died, or Stop; IsAlive: while any particle shows (also after Stop, unless cleared).
//
// A play advances in every frame while the component is enabled and its object active. With
// PlayOnEnable set, each enabling (each activation of the object) starts a new play; deactivation
// ends the play and removes the particles. With DeactivateWhenDone set the effect switches its own
// object off once no particle is left (a pooled effect that hides itself).
class ParticleSystem final : public Component {
public:
    // --- settings ---
    ParticleStyle Style() const { return style_; }
    void SetStyle(ParticleStyle style) { style_ = style; }
    Color GetColor() const { return color_; }  // start colour of the particles
    void SetColor(Color color) { color_ = color; }
    float Duration() const { return duration_; }  // seconds of emission per play
    void SetDuration(float seconds) { duration_ = seconds; }
    float Lifetime() const { return lifetime_; }  // seconds one particle lives
    void SetLifetime(float seconds) { lifetime_ = seconds; }
    int Count() const { return count_; }  // particles emitted per play (per Duration when looping)
    void SetCount(int count) { count_ = count; }
    float Size() const { return size_; }  // start size of a particle
    void SetSize(float size) { size_ = size; }
    float Speed() const { return speed_; }  // start speed of a particle, units per second
    void SetSpeed(float speed) { speed_ = speed; }
    float Gravity() const { return gravity_; }  // multiple of the world's gravity on particles
    void SetGravity(float gravity) { gravity_ = gravity; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnEnable() const { return playOnEnable_; }
    void SetPlayOnEnable(bool play) { playOnEnable_ = play; }
    bool DeactivateWhenDone() const { return deactivateWhenDone_; }
    void SetDeactivateWhenDone(bool deactivate) { deactivateWhenDone_ = deactivate; }

    // --- playback ---
    // Starts a new play from time 0. While the effect is already playing (emitting, or its
    // particles still dying out of a play that was not stopped) it carries on instead.
    void Play();
    // Ends emission now; particles already emitted live out their lifetime unless `clear`.
    void Stop(bool clear = false);
    void Clear();  // removes every particle at once; emission, if running, goes on
    bool IsEmitting() const { return emitting_; }
    bool IsPlaying() const { return playing_; }
    bool IsAlive() const { return alive_; }
    float PlaybackTime() const { return time_; }  // scaled seconds since the play began
    // PlaybackTime at which emission ended; infinite while emitting.
    float EmissionEndTime() const { return emissionEnd_; }
    // PlaybackTime before which particles no longer show (set by Clear); 0 otherwise.
    float ClearedBefore() const { return clearedAt_; }
    // Counts the plays begun (1 for the first); lets the renderer vary one play from the next.
    int PlaySerial() const { return serial_; }

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Finish();

    ParticleStyle style_ = ParticleStyle::Burst;
    Color color_ = Color::White();
    float duration_ = 1;
    float lifetime_ = 1;
    int count_ = 20;
    float size_ = 0.1f;
    float speed_ = 2;
    float gravity_ = 0;
    bool loop_ = false;
    bool playOnEnable_ = true;
    bool deactivateWhenDone_ = false;

    bool emitting_ = false;
    bool playing_ = false;
    bool alive_ = false;
    float time_ = 0;
    float emissionEnd_ = 0;
    float clearedAt_ = 0;
    int serial_ = 0;
};

// One sampled point of a trail: a world position and the scaled game time it was taken at.
struct TrailPoint {
    Vector3 Position{0, 0, 0};
    float Time = 0;
};

// A ribbon left behind a moving object. While emitting it samples its object's world position
// once per frame (in late update, after everything has moved) whenever the object has moved at
// least MinVertexDistance since the last sample, and drops every point older than the trail time.
// A trail time of 0 (or less) means no trail: no point is kept. The list is bounded by MaxPoints
// (the oldest go first). Enabling starts an empty trail.
class TrailRenderer final : public Component {
public:
    static constexpr std::size_t MaxPoints = 512;

    float GetTime() const { return time_; }  // seconds a point lives
    void SetTime(float seconds) { time_ = seconds; }
    float StartWidth() const { return startWidth_; }  // width at the newest point
    void SetStartWidth(float width) { startWidth_ = width; }
    float EndWidth() const { return endWidth_; }  // width at a point as old as the trail time
    void SetEndWidth(float width) { endWidth_ = width; }
    Color StartColor() const { return startColor_; }  // colour at the newest point
    void SetStartColor(Color color) { startColor_ = color; }
    Color EndColor() const { return endColor_; }  // colour at a point as old as the trail time
    void SetEndColor(Color color) { endColor_ = color; }
    bool Emitting() const { return emitting_; }  // false: no new points; old ones still age out
    void SetEmitting(bool emitting) { emitting_ = emitting; }
    float MinVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float distance) { minVertexDistance_ = distance; }

    // The points, oldest first.
    const std::deque<TrailPoint>& Points() const { return points_; }
    // The age of a point (scaled seconds since it was taken) as a fraction of the trail time: 0
    // for a point taken this frame, toward 1 for one about to be dropped.
    float AgeFraction(const TrailPoint& point) const;
    void Clear() { points_.clear(); }

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override { Clear(); }
    void OnLateUpdate() override;

private:
    void Trim(float now);

    float time_ = 1;
    float startWidth_ = 0.1f;
    float endWidth_ = 0;
    Color startColor_ = Color::White();
    Color endColor_{1, 1, 1, 0};
    bool emitting_ = true;
    float minVertexDistance_ = 0.05f;
    std::deque<TrailPoint> points_;
};

// Tweens the trail time to `end`; the tween dies with the trail's object.
Tween DOTrailTime(TrailRenderer& trail, float end, float duration);
