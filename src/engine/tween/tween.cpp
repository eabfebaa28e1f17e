// The Tween handle and the Tweens:: creation functions: thin adapters over the tween store.

#include "platform/tween.h"

#include <string>
#include <utility>

#include "engine/tween/tween_world.h"
#include "platform/log.h"
#include "platform/object.h"

using tween_detail::TweenRecord;
using tween_detail::ValueKind;
using tween_detail::World;

namespace {

// Returns null once the tween is no longer live. The functions here look the record up on each
// call and do not keep the pointer.
TweenRecord* Find(const Tween& handle) {
    return World().FindLive(TweenHandleAccess::Slot(handle), TweenHandleAccess::Id(handle));
}

// Runs `apply` on the record when the tween is still active; returns the handle for chaining.
template <class Apply>
Tween With(const Tween& handle, Apply&& apply) {
    // On a tween that has ended, the change is dropped silently and the chain goes on. The
    // callable runs before this returns, which is why the setters can capture their parameters by
    // reference and move from them.
    if (TweenRecord* t = Find(handle))
        apply(*t);
    return handle;
}

// Time values must be finite-or-infinite non-negative numbers; anything else is a caller bug.
bool ValidTime(float seconds, const char* what) {
    // NaN compares false and therefore ends up in the error branch.
    if (seconds >= 0.0f)
        return true;
    Log::Error(std::string("Tween ") + what + " must be >= 0; ignored");
    return false;
}

// Must run before the functions are moved into the adapters, since an empty std::function throws
// when it is called.
bool HasAccessors(bool getter, bool setter) {
    if (getter && setter)
        return true;
    Log::Error("Tween needs both a getter and a setter; none created");
    return false;
}

Vector4 FromColor(Color c) {
    return Vector4(c.r, c.g, c.b, c.a);
}

// Widens a vector type to Vector4 and narrows it again, so the store handles one value type. N
// must equal the component count of V, because the setter fills just those N components of a fresh
// V.
template <class V, int N>
Tween CreateVector(std::function<V()> getter, std::function<void(V)> setter, V endValue,
                   float duration) {
    if (!HasAccessors(bool(getter), bool(setter)))
        return Tween();
    // Unused components stay zero here and in the getter below, so start and end agree in them.
    Vector4 end(0.0f);
    for (int c = 0; c < N; ++c)
        end[c] = endValue[c];
    return World().Create(
        ValueKind::Vector,
        [get = std::move(getter)] {
            const V v = get();
            Vector4 out(0.0f);
            for (int c = 0; c < N; ++c)
                out[c] = v[c];
            return out;
        },
        [set = std::move(setter)](const Vector4& v) {
            V out;
            for (int c = 0; c < N; ++c)
                out[c] = v[c];
            set(out);
        },
        end, duration);
}

}  // namespace

bool Tween::IsActive() const {
    return Find(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    const TweenRecord* t = Find(*this);
    // False both for a paused tween and for one that has ended; IsActive tells the two apart.
    return t != nullptr && t->playing;
}

Tween Tween::SetDelay(float seconds) const {
    return With(*this, [&](TweenRecord& t) {
        // A rejected value leaves the earlier delay in place.
        if (ValidTime(seconds, "delay"))
            t.delay = seconds;
    });
}

Tween Tween::SetLoops(int count, LoopType type) const {
    return With(*this, [&](TweenRecord& t) {
        // Any negative count is stored as -1, and 0 becomes a single run; 3 stays 3.
        t.loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        t.loopType = type;
    });
}

Tween Tween::SetEase(Ease ease) const {
    return With(*this, [&](TweenRecord& t) { t.ease = ease; });
}

Tween Tween::SetRelative(bool relative) const {
    return With(*this, [&](TweenRecord& t) { t.relative = relative; });
}

Tween Tween::SetUpdate(TweenPhase phase) const {
    return With(*this, [&](TweenRecord& t) { t.phase = phase; });
}

Tween Tween::SetIndependent(bool independent) const {
    return With(*this, [&](TweenRecord& t) { t.independent = independent; });
}

Tween Tween::SetTarget(const Object& target) const {
    return With(*this, [&](TweenRecord& t) {
        t.hasTarget = true;
        // Stores the life token instead of the object's address; KillTarget passes the same kind
        // of token to the store.
        t.target = target.LifeToken();
    });
}

Tween Tween::SetTimeScale(float scale) const {
    return With(*this, [&](TweenRecord& t) {
        // Zero is accepted.
        if (ValidTime(scale, "time scale"))
            t.timeScale = scale;
    });
}

Tween Tween::OnStart(std::function<void()> callback) const {
    // Replaces an earlier callback instead of adding to it, as do the other callback setters.
    return With(*this, [&](TweenRecord& t) { t.onStart = std::move(callback); });
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    return With(*this, [&](TweenRecord& t) {
        // Wrapping an empty function would make onUpdate look set and then throw when it is
        // called, so an empty one clears the field. Both overloads write the same field, and the
        // last call wins.
        if (callback) {
            t.onUpdate = [callback = std::move(callback)](float) { callback(); };
        } else {
            t.onUpdate = nullptr;
        }
    });
}

Tween Tween::OnUpdate(std::function<void(float)> callback) const {
    return With(*this, [&](TweenRecord& t) { t.onUpdate = std::move(callback); });
}

Tween Tween::OnStepComplete(std::function<void()> callback) const {
    return With(*this, [&](TweenRecord& t) { t.onStepComplete = std::move(callback); });
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    return With(*this, [&](TweenRecord& t) { t.onComplete = std::move(callback); });
}

Tween Tween::OnKill(std::function<void()> callback) const {
    return With(*this, [&](TweenRecord& t) { t.onKill = std::move(callback); });
}

void Tween::Kill(bool complete) const {
    // The store is given the record itself, so a handle whose tween has ended makes this do
    // nothing.
    if (TweenRecord* t = Find(*this))
        World().Kill(*t, complete);
}

void Tween::Complete() const {
    if (TweenRecord* t = Find(*this))
        World().Complete(*t);
}

void Tween::Pause() const {
    // Clears only the flag; the tween stays active, and Play sets the flag again.
    With(*this, [](TweenRecord& t) { t.playing = false; });
}

void Tween::Play() const {
    With(*this, [](TweenRecord& t) { t.playing = true; });
}

namespace Tweens {

// A single number travels in x, with the other components zero at both ends.
Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
         float duration) {
    if (!HasAccessors(bool(getter), bool(setter)))
        return Tween();
    return World().Create(
        ValueKind::Float, [get = std::move(getter)] { return Vector4(get(), 0.0f, 0.0f, 0.0f); },
        [set = std::move(setter)](const Vector4& v) { set(v.x); },
        Vector4(endValue, 0.0f, 0.0f, 0.0f), duration);
}

Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
         float duration) {
    if (!HasAccessors(bool(getter), bool(setter)))
        return Tween();
    // Both ends pass through float, which holds integers exactly only up to 16,777,216 in size;
    // 16,777,217 would already be rounded.
    return World().Create(
        ValueKind::Int,
        [get = std::move(getter)] { return Vector4(static_cast<float>(get()), 0.0f, 0.0f, 0.0f); },
        [set = std::move(setter)](const Vector4& v) { set(tween_detail::TruncateToInt(v.x)); },
        Vector4(static_cast<float>(endValue), 0.0f, 0.0f, 0.0f), duration);
}

Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 endValue,
         float duration) {
    return CreateVector<Vector2, 2>(std::move(getter), std::move(setter), endValue, duration);
}

Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 endValue,
         float duration) {
    return CreateVector<Vector3, 3>(std::move(getter), std::move(setter), endValue, duration);
}

Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter, Vector4 endValue,
         float duration) {
    return CreateVector<Vector4, 4>(std::move(getter), std::move(setter), endValue, duration);
}

Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
         float duration) {
    if (!HasAccessors(bool(getter), bool(setter)))
        return Tween();
    // Channels r, g, b and a travel as x, y, z and w; both adapters must keep that order.
    return World().Create(
        ValueKind::Vector, [get = std::move(getter)] { return FromColor(get()); },
        [set = std::move(setter)](const Vector4& v) {
            set(Color{v.x, v.y, v.z, v.w});
        },
        FromColor(endValue), duration);
}

Tween ToEuler(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
              Vector3 endEuler, float duration) {
    if (!HasAccessors(bool(getter), bool(setter)))
        return Tween();
    // The rotation is read as Euler angles and rebuilt from them on each set, so the end value is
    // given in angles and never turned into a quaternion first.
    return World().Create(
        ValueKind::Euler,
        [get = std::move(getter)] { return Vector4(Quat::EulerAngles(get()), 0.0f); },
        [set = std::move(setter)](const Vector4& v) { set(Quat::Euler(v.x, v.y, v.z)); },
        Vector4(endEuler, 0.0f), duration);
}

Tween Value(float from, float to, float duration) {
    // The setter is null on purpose, so HasAccessors is not consulted. The getter always returns
    // the captured start value.
    return World().Create(
        ValueKind::Float, [from] { return Vector4(from, 0.0f, 0.0f, 0.0f); }, nullptr,
        Vector4(to, 0.0f, 0.0f, 0.0f), duration);
}

int KillTarget(const Object& target, bool complete) {
    // Finds tweens by the target's life token, so it concerns those that were given this object
    // through SetTarget.
    return World().KillTarget(target.LifeToken(), complete);
}

void SetGlobalTimeScale(float scale) {
    // A negative or NaN scale is logged and the current one stays in force; zero is accepted.
    if (ValidTime(scale, "global time scale"))
        World().globalTimeScale = scale;
}

float GlobalTimeScale() {
    return World().globalTimeScale;
}

}  // namespace Tweens
