/*
 * Advances tweens and applies their values through getter and setter closures. RunPass walks the
 * records of one phase in creation order, takes the delay off the frame's delta, reads the start
 * value in CaptureStart, then moves time in Advance and writes the value and runs callbacks in
 * Goto. User code can run at many of these steps and may create or kill tweens, so the state is
 * checked again after each callback. Kills made inside a BusyScope mark the record and queue it;
 * when the outermost scope ends, Flush runs the kill callbacks and Compact frees the slots.
 */
#include "engine/tween/tween_world.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/tween/tween_runner.h"
#include "platform/log.h"

namespace tween_detail {

namespace {

// Runs one callback. A throwing callback is logged and the tween carries on. The callback is moved
// out of its slot while it runs, so a callback that replaces itself through the handle does not
// destroy the closure that is executing.
template <class Signature, class... Args>
void Invoke(std::function<Signature>& slot, const char* what, Args... args) {
    if (!slot)
        return;
    std::function<Signature> callback = std::move(slot);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly. The
    // test after the call can then tell whether the callback installed a replacement, which is
    // kept.
    slot = nullptr;
    // Flush reaches this code from BusyScope's destructor, where an escaping exception would end
    // the program.
    try {
        callback(args...);
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween ") + what + " callback threw: " + e.what());
    } catch (...) {
        Log::Error(std::string("Tween ") + what + " callback threw a non-standard exception");
    }
    if (!slot)
        slot = std::move(callback);
}

// A default weak_ptr also counts as expired, so hasTarget tells a tween without a target from one
// whose target was destroyed.
bool TargetGone(const TweenRecord& t) {
    return t.hasTarget && t.target.expired();
}

// Compares the control blocks, so it works without locking either pointer: two weak_ptrs match
// when neither is ordered before the other.
bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

// An end angle brought into (-360, 360]; 360 itself stays 360 and the sign follows the angle.
float ReduceAngle(float degrees) {
    return std::fabs(degrees) > 360.0f ? std::fmod(degrees, 360.0f) : degrees;
}

}  // namespace

int TruncateToInt(float v) {
    if (std::isnan(v))
        return 0;
    // 2147483520 is the largest float below 2^31. From there up the result saturates, because
    // casting a float outside the int range is undefined behaviour.
    if (v >= 2147483520.0f)
        return 2147483647;
    if (v <= -2147483648.0f)
        return -2147483647 - 1;
    return static_cast<int>(v);
}

Tween TweenWorld::Create(ValueKind kind, std::function<Vector4()> get,
                         std::function<void(const Vector4&)> set, Vector4 end, float duration) {
    // The negated test catches NaN as well as negative durations.
    if (!(duration >= 0.0f)) {
        Log::Error("Tween created with an invalid duration; using 0");
        duration = 0.0f;
    }
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    if (++lastId_ == 0)
        lastId_ = 1;  // 0 marks an empty handle

    TweenRecord& t = slots_[slot];
    // Resetting the whole record clears the progress, settings and callbacks left by an earlier
    // user of the slot.
    t = TweenRecord{};
    t.slot = slot;
    t.id = lastId_;
    t.state = RecordState::Live;
    t.kind = kind;
    t.duration = duration;
    t.end = end;
    t.get = std::move(get);
    t.set = std::move(set);
    order_.push_back(slot);
    ++active_;
    return TweenHandleAccess::Make(slot, t.id);
}

// A record in state Killed is already out of reach here, even while its kill callback is still
// waiting to run.
TweenRecord* TweenWorld::FindLive(std::uint32_t slot, std::uint32_t id) {
    if (id == 0 || slot >= slots_.size())
        return nullptr;
    TweenRecord& t = slots_[slot];
    return (t.id == id && t.state == RecordState::Live) ? &t : nullptr;
}

// The state test makes a second kill harmless, so active_ drops once and the slot is queued once.
// Callers hold a BusyScope, whose end triggers the flush.
void TweenWorld::MarkKilled(TweenRecord& t) {
    if (t.state != RecordState::Live)
        return;
    t.state = RecordState::Killed;
    --active_;
    pending_.push_back(t.slot);
}

void TweenWorld::Flush() {
    // busy_ is 0 on entry from the outermost scope. Raising it keeps a Kill inside a kill callback
    // from starting a nested Flush, which would clear pending_ under this loop.
    ++busy_;
    // Kill callbacks may kill more tweens; those are appended and handled by this same loop.
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        TweenRecord& t = slots_[pending_[i]];
        if (!t.silent)
            Invoke(t.onKill, "kill");
        t.state = RecordState::Dead;
        ++dead_;
    }
    pending_.clear();
    --busy_;
    if (dead_ > 0)
        Compact();
}

// Must run with no pass or callback on the stack, since it destroys closures and shifts order_.
// Survivors are moved forward in place, so creation order is kept: slots 4, 7, 2 with 7 dead
// become 4, 2.
void TweenWorld::Compact() {
    std::size_t kept = 0;
    for (const std::uint32_t slot : order_) {
        TweenRecord& t = slots_[slot];
        if (t.state == RecordState::Dead) {
            t = TweenRecord{};
            t.slot = slot;
            free_.push_back(slot);
        } else {
            order_[kept++] = slot;
        }
    }
    order_.resize(kept);
    dead_ = 0;
}

void TweenWorld::Kill(TweenRecord& t, bool complete) {
    BusyScope busy(*this);
    if (t.state != RecordState::Live)
        return;
    if (complete) {
        if (t.jumping)
            return;  // the jump in progress ends with the kill anyway
        // Endless tweens have no end to jump to and are just killed. A tween whose complete
        // callback has begun is not completed twice.
        if (t.loops != -1 && !t.completed)
            JumpToEnd(t);
    }
    MarkKilled(t);
}

void TweenWorld::Complete(TweenRecord& t) {
    BusyScope busy(*this);
    if (t.state != RecordState::Live || t.jumping || t.loops == -1 || t.completed)
        return;
    JumpToEnd(t);
}

int TweenWorld::KillTarget(const std::weak_ptr<const void>& target, bool complete) {
    // An already destroyed object has no token left to match; its tweens die on their own.
    if (target.expired())
        return 0;
    BusyScope busy(*this);
    int killed = 0;
    // Completing a tween runs user code that may append to order_, so the count is fixed first and
    // the tweens added meanwhile are left alone.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& t = slots_[order_[i]];
        if (t.state != RecordState::Live || !t.hasTarget || !SameOwner(t.target, target)) {
            continue;
        }
        Kill(t, complete);
        ++killed;
    }
    return killed;
}

void TweenWorld::KillAll() {
    BusyScope busy(*this);
    // Records already in state Killed are made silent too, so a kill callback still waiting in
    // pending_ does not run. lastId_ is kept, so old handles do not match tweens created after the
    // reset.
    for (const std::uint32_t slot : order_) {
        TweenRecord& t = slots_[slot];
        if (t.state == RecordState::Live || t.state == RecordState::Killed) {
            t.silent = true;
            MarkKilled(t);
        }
    }
    globalTimeScale = 1;
}

void TweenWorld::RunPass(TweenPhase phase, float scaledDelta, float unscaledDelta) {
    BusyScope busy(*this);
    // Tweens created during this pass are appended beyond `count` and first advance next pass.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord& t = slots_[order_[i]];
        if (t.state != RecordState::Live || t.phase != phase || !t.playing)
            continue;
        float delta = (t.independent ? unscaledDelta : scaledDelta) * globalTimeScale * t.timeScale;
        // With a time scale of 0 neither the delay nor the start moves on, and no callback runs.
        if (std::fabs(delta) < 1e-6f)
            continue;
        if (!t.delayDone) {
            // With delay 0.5, elapsedDelay 0.4 and delta 0.25, elapsed is 0.65 and 0.15 seconds go
            // to the tween itself.
            const float elapsed = t.elapsedDelay + delta;
            if (!(elapsed > t.delay)) {
                t.elapsedDelay = elapsed;
                continue;
            }
            t.delayDone = true;
            t.elapsedDelay = t.delay;
            delta = elapsed - t.delay;  // the leftover is applied now
        }
        if (!t.started && !CaptureStart(t))
            continue;
        Advance(t, delta);
    }
}

// Runs when the delay is over, so the tween starts from the property's value at that moment and
// not at creation. Returns false if the tween is no longer live, and the caller must then leave it
// alone.
bool TweenWorld::CaptureStart(TweenRecord& t) {
    if (TargetGone(t)) {
        Log::Warning("Tween killed: its target was destroyed before it started");
        MarkKilled(t);
        return false;
    }
    Vector4 current{0.0f};
    // An empty getter also ends here, because calling an empty std::function throws
    // std::bad_function_call.
    try {
        current = t.get();
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween killed: its getter threw: ") + e.what());
        MarkKilled(t);
        return false;
    } catch (...) {
        Log::Error("Tween killed: its getter threw a non-standard exception");
        MarkKilled(t);
        return false;
    }
    if (t.state != RecordState::Live)
        return false;

    t.start = current;
    if (t.kind == ValueKind::Euler && !t.relative) {
        for (int c = 0; c < 3; ++c) {
            t.end[c] = ReduceAngle(t.end[c]);
            // From 350 to 10 the plain difference is -340, which becomes +20, so the angle climbs
            // towards 370 instead of turning back. Relative Euler tweens skip this, so a relative
            // 720 keeps both turns.
            float change = t.end[c] - t.start[c];
            if (std::fabs(change) > 180.0f)
                change = change > 0.0f ? change - 360.0f : change + 360.0f;
            t.change[c] = change;
        }
    } else {
        if (t.relative)
            t.end = t.start + t.end;
        t.change = t.end - t.start;
    }
    t.started = true;
    return true;
}

void TweenWorld::Advance(TweenRecord& t, float delta) {
    const float d = t.duration;
    const int loops = t.loops;
    if (d <= 0.0f) {  // completes at once (an endless one finishes a leg per pass)
        Goto(t, 0.0f, loops == -1 ? t.legs + 1 : loops, false);
        return;
    }
    const bool wasAtEnd = t.position >= d;
    float position = t.position + delta;
    int legs = t.legs;
    // A large delta can finish several legs at once: with d = 1, position 0.5 and delta 2.25, an
    // endless tween gains 2 legs and stands at 0.75.
    while (position >= d && (loops == -1 || legs < loops)) {
        position -= d;
        ++legs;
    }
    // Resting on a boundary keeps position at d, with that leg counted. With d = 1, legs = 1 and
    // delta 0.25, the loop gives 0.25 and 2 legs, and this returns legs to 1.
    if (wasAtEnd)
        --legs;  // that leg end was already counted in the previous pass
    // The last leg ends exactly at d and drops any overshoot, so the final value is the end value
    // of the ease.
    if (loops != -1 && legs >= loops)
        position = d;
    Goto(t, position, legs, false);
}

void TweenWorld::Goto(TweenRecord& t, float position, int legs, bool jump) {
    if (!t.firstGotoDone) {
        t.firstGotoDone = true;
        if (!jump) {
            // Runs before the first write. A jump to the end skips it, as it skips the
            // step-complete callbacks below.
            Invoke(t.onStart, "start");
            if (t.state != RecordState::Live)
                return;
        }
    }
    const float d = t.duration;
    const int previousLegs = t.legs;
    t.legs = legs;
    const bool complete = t.loops != -1 && legs == t.loops;
    t.position = std::min(position, d);
    // A leg boundary shows the end of the leg just finished.
    if (t.position <= 0.0f && (legs > 0 || complete))
        t.position = d;

    const bool oddLeg = legs % 2 != 0;
    // On a boundary legs already counts the finished leg, so the parity test flips there. With d =
    // 1 and legs = 1, position 0.25 plays backwards with u = 0.75, while position 1 still shows
    // the far end of the first leg.
    const bool inverse = t.loopType == LoopType::Yoyo && (t.loops > 1 || t.loops == -1) &&
                         (t.position < d ? oddLeg : !oddLeg);
    const float u = inverse ? d - t.position : t.position;
    const float eased = EaseValue(t.ease, u, d);
    Vector4 base = t.start;
    if (t.loopType == LoopType::Incremental) {
        // At completion legs includes the leg being shown, so one is taken off: start 0, change 5
        // and 3 loops end at 10 + 5 = 15.
        base = t.start + t.change * static_cast<float>(complete ? legs - 1 : legs);
    }
    if (!Write(t, base + t.change * eased, eased))
        return;

    Invoke(t.onUpdate, "update", t.scalar);
    if (t.state != RecordState::Live)
        return;
    if (!jump) {
        // Runs once per leg finished in this pass, so a long frame that ends three legs calls it
        // three times after a single update.
        for (int n = legs - previousLegs; n > 0; --n) {
            Invoke(t.onStepComplete, "step-complete");
            if (t.state != RecordState::Live)
                return;
        }
    }
    if (complete && !t.completed) {
        t.completed = true;
        Invoke(t.onComplete, "complete");
        if (t.state != RecordState::Live)
            return;
    }
    if (complete)
        MarkKilled(t);
}

// The target is checked before the setter runs, because the setter may reach into the destroyed
// object. The setter may itself kill the tween, so the result is the state after the call.
bool TweenWorld::Write(TweenRecord& t, const Vector4& value, float eased) {
    if (TargetGone(t)) {
        Log::Warning("Tween killed: its target was destroyed");
        MarkKilled(t);
        return false;
    }
    try {
        if (t.set)
            t.set(value);
    } catch (const std::exception& e) {
        Log::Error(std::string("Tween killed: its setter threw: ") + e.what());
        MarkKilled(t);
        return false;
    } catch (...) {
        Log::Error("Tween killed: its setter threw a non-standard exception");
        MarkKilled(t);
        return false;
    }
    switch (t.kind) {
        case ValueKind::Float:
            t.scalar = value.x;
            break;
        case ValueKind::Int:
            t.scalar = static_cast<float>(TruncateToInt(value.x));
            break;
        case ValueKind::Vector:
        case ValueKind::Euler:
            // Several components do not fit one float, so OnUpdate gets the eased progress here
            // and the written value for Float and Int.
            t.scalar = eased;
            break;
    }
    return t.state == RecordState::Live;
}

void TweenWorld::JumpToEnd(TweenRecord& t) {
    // Marks the record so that a Kill(true) or Complete made from a callback during the jump
    // returns without starting a second one.
    t.jumping = true;
    if (t.started || CaptureStart(t)) {
        // Any delay still to run is dropped. Goto then receives the final position and leg count,
        // which completes the tween and marks it killed.
        t.delayDone = true;
        Goto(t, t.duration, t.loops, true);
    }
    t.jumping = false;
}

TweenWorld& World() {
    static TweenWorld world;
    return world;
}

}  // namespace tween_detail

void RunTweenPass(TweenPhase phase, float scaledDelta, float unscaledDelta) {
    tween_detail::World().RunPass(phase, scaledDelta, unscaledDelta);
}

void KillAllTweens() {
    tween_detail::World().KillAll();
}

// Drops as soon as a tween is marked killed, even if its kill callback has not run yet.
std::size_t ActiveTweenCount() {
    return tween_detail::World().ActiveCount();
}
