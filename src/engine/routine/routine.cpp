// The awaiters of platform/routine.h: each one hands the suspended routine to the current engine's
// scheduler with the kind of wait it asked for.

#include <exception>
#include <string>

#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"
#include "engine/scene/engine_state.h"
#include "platform/log.h"
#include "platform/routine.h"

namespace {
// Null while no engine is current. The waits below then queue nothing, and those returning void
// still leave the routine suspended.
Scheduler* Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->Routines() : nullptr;
}

// Scheduler::Start sets Slot before the first resume, so a routine it runs can be found by it
// here.
std::uint32_t SlotOf(std::coroutine_handle<RoutinePromise> routine) {
    return routine.promise().Slot;
}
}  // namespace

// Frees the frame held so far, then takes the other's and leaves that one empty. Without the self
// check a self-move would destroy the frame it should keep.
Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

// Frees only a frame still held here. A started routine's frame is destroyed by Scheduler::Free,
// so both must not hold it.
Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

// False lets the waiting routine go on at once: either there is no scheduler and the child is
// freed, or the child already ended during its first run.
bool Routine::Awaiter::await_suspend(std::coroutine_handle<RoutinePromise> waiting) {
    Scheduler* scheduler = Current();
    if (!scheduler) {
        child.destroy();
        return false;
    }
    return scheduler->StartAndWait(SlotOf(waiting), child);
}

bool RoutineHandle::IsRunning() const {
    Scheduler* scheduler = Current();
    return scheduler && scheduler->IsRunning(*this);
}

// Does not suspend if the target has ended or is the waiting routine itself.
bool RoutineHandle::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    Scheduler* scheduler = Current();
    return scheduler && scheduler->WaitRoutine(SlotOf(waiting), *this);
}

// Rethrows to learn the type, then only logs: the routine ends as if it had returned, and its
// waiters go on.
void RoutinePromise::unhandled_exception() noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::Error(std::string("Routine ended by an exception: ") + error.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

// Counts from the fixed clock inside a fixed step, otherwise from the frame's time: 1.5 seconds
// begun at 10 are due at 11.5.
void WaitForSeconds::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    const EngineState& state = engine->State();
    const double start = state.InFixedStep ? state.FixedTime : state.Time;
    engine->Routines().WaitSeconds(SlotOf(waiting), start + static_cast<double>(Seconds));
}

void WaitForSecondsRealtime::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    engine->Routines().WaitRealtime(SlotOf(waiting),
                                    engine->State().Realtime() + static_cast<double>(Seconds));
}

// The last argument is the result that ends the wait: true here, false in WaitWhile. The predicate
// is first tested in a later scheduler phase, not here.
void WaitUntil::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    if (Scheduler* scheduler = Current())
        scheduler->WaitPredicate(SlotOf(waiting), Predicate, true);
}

void WaitWhile::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    if (Scheduler* scheduler = Current()) {
        scheduler->WaitPredicate(SlotOf(waiting), Predicate, false);
    }
}

void NextFrameAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    if (Scheduler* scheduler = Current())
        scheduler->WaitNextFrame(SlotOf(waiting));
}

void EndOfFrameAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    if (Scheduler* scheduler = Current())
        scheduler->WaitEndOfFrame(SlotOf(waiting));
}

void FixedUpdateAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> waiting) const {
    if (Scheduler* scheduler = Current())
        scheduler->WaitFixedStep(SlotOf(waiting));
}
