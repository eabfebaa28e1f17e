// Animation controllers: the current state and the time spent in it.

#include <algorithm>
#include <string>

#include "platform/graphics_animation.h"
#include "platform/log.h"
#include "platform/time.h"

REGISTER_COMPONENT(Animator);

void Animator::Fields(FieldVisitor& f) {
    f("States", states_);
    f("DefaultState", defaultState_);
    f("Speed", speed_);
}

bool Animator::HasState(std::string_view state) const {
    // An empty list accepts any name, so a controller without listed states can still be played.
    return states_.empty() || std::find(states_.begin(), states_.end(), state) != states_.end();
}

bool Animator::Play(std::string_view state) {
    if (state.empty() || !HasState(state)) {
        Log::Warning("Animator on '" + Name() + "' has no state '" + std::string(state) + "'");
        return false;
    }
    current_ = std::string(state);
    stateTime_ = 0;
    // Playing the current state again restarts its time; the counter sets such a re-entry apart
    // from simply staying in the state.
    entered_ += 1;
    return true;
}

void Animator::OnCreate() {
    if (!current_.empty())
        return;  // a state was asked for before the object first woke up
    // The named default comes first, then the first listed state; with neither, the animator stays
    // without a state.
    const std::string& initial = !defaultState_.empty() ? defaultState_
                                 : !states_.empty()     ? states_.front()
                                                        : defaultState_;
    if (!initial.empty())
        Play(initial);
}

void Animator::OnUpdate() {
    // A delta of 0.5 at speed 2 adds 1. The time is not wrapped here and grows until the next
    // Play.
    if (!current_.empty())
        stateTime_ += Time::DeltaTime() * speed_;
}
