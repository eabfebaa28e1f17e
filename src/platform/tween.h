#pragma once
// Tweens: animate one value from its current state to an end value over a duration, through an
// easing curve. A tween reads and writes its property only through the getter and setter it was
// given, so it works for any property: a position, one axis of it, a scale, an alpha, a counter.
//
// Timing contract (all tweens of a phase are advanced together once per frame or fixed step):
// - A tween first advances in the first tween pass of its phase that begins after its creation.
//   One created inside a tween callback therefore waits for the next pass.
// - Durations and delays are seconds of scaled game time (unless SetIndependent): at time scale 0
//   nothing moves and no callback runs.
// - The start value is read through the getter at the first advance after the delay, not at
//   creation; that first advance already applies the time left over from the delay.
// - A frame that runs past the end is clamped: the end value is written and the extra time is lost.
// - Callbacks run on the main thread inside the tween pass. A callback that throws is logged and
// the
//   tween carries on. Killing a tween from inside any tween callback is safe; its kill callback
//   then runs at the end of the current pass.
//
// A `Tween` is a small copyable handle (an id with a generation). Once the tween has been killed or
// has completed, every operation on the handle is a harmless no-op and IsActive() is false.

#include <concepts>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "platform/math.h"

class Object;

// Easing curves, from s = 0 (start) to s = 1 (end). Back and elastic overshoot the end value.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,  // the default
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InCirc,
    OutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    OutElastic,
};

// The value of `ease` at `elapsed` seconds of a leg lasting `duration` (1 when duration <= 0).
float EaseValue(Ease ease, float elapsed, float duration);

// What happens at the end of each leg when a tween has several.
enum class LoopType {
    Restart,      // jump back to the start value and play the leg again
    Yoyo,         // every second leg plays the same curve backwards, toward the start value
    Incremental,  // every leg starts where the previous one ended (start + change * legs done)
};

// The tween pass a tween advances in.
enum class TweenPhase {
    Update,  // once per frame, after the game's update callbacks (the default)
    Late,    // once per frame, in the late-update phase
    Fixed,   // once per fixed step, by the fixed step length; not at all while the time scale is 0
};

// A handle to a running tween. Setters return the handle so that calls chain; they are meant to be
// called right after creation and only affect what the tween has not done yet.
class Tween {
public:
    Tween() = default;  // refers to no tween

    bool IsActive() const;                    // created, and neither killed nor completed yet
    bool IsPlaying() const;                   // active and not paused
    std::uint32_t Id() const { return id_; }  // unique for the run; 0 for an empty handle

    Tween SetDelay(float seconds) const;  // wait this long before starting (default 0)
    // Number of one-way legs (default 1; yoyo with 2 is there and back). -1 (or any negative) loops
    // forever: such a tween never completes. 0 is treated as 1.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    Tween SetEase(Ease ease) const;                 // default Ease::OutQuad
    Tween SetRelative(bool relative = true) const;  // end value = start value + the given end value
    Tween SetUpdate(TweenPhase phase) const;        // default TweenPhase::Update
    // Advance by unscaled real time, also while the game's time scale is 0 (default false).
    Tween SetIndependent(bool independent = true) const;
    // Ties the tween to an engine object: once the object has been destroyed the tween is killed at
    // its next read or write of the property (warning logged; no update or complete callback, the
    // kill callback still runs). Tweens::KillTarget finds tweens by this target.
    Tween SetTarget(const Object& target) const;
    Tween SetTimeScale(float scale) const;  // multiplies this tween's time step (default 1; >= 0)

    Tween OnStart(std::function<void()> callback) const;   // at the first advance, before the write
    Tween OnUpdate(std::function<void()> callback) const;  // after every write of the property
    // After every write, with the value just written for a float, int or Value tween, or with the
    // eased progress of the current leg (0 to 1, beyond for overshooting eases) for any other
    // tween. Replaces a callback set with the other OnUpdate.
    Tween OnUpdate(std::function<void(float)> callback) const;
    Tween OnStepComplete(std::function<void()> callback) const;  // at the end of every leg
    Tween OnComplete(std::function<void()> callback) const;      // once, when the last leg ends
    // Once, whenever the tween goes away: completed, killed, or its target destroyed. Not run by
    // the engine's global reset.
    Tween OnKill(std::function<void()> callback) const;

    // Stops the tween where it is; the property keeps its last value. With complete = true a
    // finite tween first jumps to its end state (final value written, update and complete
    // callbacks run, but no start or step-complete callback); an endless tween is just killed.
    void Kill(bool complete = false) const;
    // Jumps to the end state as Kill(true) does, then the tween goes away. No effect on an endless
    // tween.
    void Complete() const;
    void Pause() const;  // freezes the tween: nothing advances and no callback runs
    void Play() const;   // resumes a paused tween

    bool operator==(const Tween&) const = default;

private:
    friend struct TweenHandleAccess;
    Tween(std::uint32_t slot, std::uint32_t id) : slot_(slot), id_(id) {}
    std::uint32_t slot_ = 0;
    std::uint32_t id_ = 0;
};

// The value types a tween can drive with Tweens::To.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, int> || std::same_as<T, Vector2> ||
    std::same_as<T, Vector3> || std::same_as<T, Vector4> || std::same_as<T, Color>;

namespace Tweens {
// Tweens the property behind getter/setter to `endValue` over `duration` seconds. Vectors and
// colours are interpolated per component.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration);
// An int property is tweened as a float and the setter gets that value rounded toward zero: a
// counter climbing to 25 never shows 25 before the final update, which writes it exactly.
Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
         float duration);
Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
         float duration);
Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
         float duration);
Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 endValue,
         float duration);
Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
         float duration);

// The same for any callable getter and setter: the tweened type is what the getter returns, so
// `To([&] { return x; }, [&](float v) { x = v; }, 10, 1)` is a float tween to 10.
template <class Getter, class Setter, class End>
requires TweenValue<std::decay_t<std::invoke_result_t<Getter&>>> &&
    std::convertible_to<End, std::decay_t<std::invoke_result_t<Getter&>>>
        Tween To(Getter getter, Setter setter, End endValue, float duration) {
    using V = std::decay_t<std::invoke_result_t<Getter&>>;
    return To(std::function<V()>(std::move(getter)), std::function<void(V)>(std::move(setter)),
              static_cast<V>(endValue), duration);
}

// Tweens a rotation toward Euler angles (degrees), the shortest way on each axis: the start angles
// are read from the getter's rotation, each end angle is reduced into (-360, 360], and a change of
// more than 180 degrees on an axis goes the other way round. Every write rebuilds the rotation from
// the interpolated angles. With SetRelative the given angles are added as they are, without the
// shortest-way rule, so 360 turns once around.
Tween ToEuler(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
              Vector3 endEuler, float duration);

// A plain number running from `from` to `to`; read it with OnUpdate(void(float)).
Tween Value(float from, float to, float duration);

// Kills every tween whose target (SetTarget) is `target`, completing them first when asked.
// Returns how many were killed.
int KillTarget(const Object& target, bool complete = false);

// A factor on the time step of every tween (default 1; >= 0), on top of the game's time scale.
void SetGlobalTimeScale(float scale);
float GlobalTimeScale();
}  // namespace Tweens
