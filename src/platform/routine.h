#pragma once
// Timed routines: C++20 coroutines started on a component and resumed by the engine once per frame.
//
//     Routine UIPanelLose::AnimatePanel() {
//         co_await WaitForSeconds(0.5f);
//         ...
//     }
//     StartRoutine(AnimatePanel());
//
// Contract:
// - StartRoutine runs the routine at once, inside the call, up to its first wait (or its end).
// - A routine stops when it is stopped by its handle, by StopAllRoutines, when its component or
//   object is destroyed, or when its object (or an ancestor) is deactivated. Disabling the
//   component does not stop it. A stopped routine never resumes; its frame is freed.
// - Routines that resume in the same phase resume in the order their waits began; seconds waits
//   in order of their end time, ties in that order.
// - Beware of lambda coroutines that capture: the captures live in the lambda object, not in the
//   coroutine frame. Prefer member functions or plain functions taking parameters by value.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

class Component;
struct RoutinePromise;

// What a routine function returns. Holds the not-yet-started coroutine until StartRoutine takes it;
// a Routine that is never started frees its frame when it goes out of scope.
class Routine {
public:
    using promise_type = RoutinePromise;
    using Handle = std::coroutine_handle<RoutinePromise>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine over (the engine does this when starting it).
    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

    // `co_await Other()` inside a routine starts Other on the same component and waits until it
    // has finished (continuing at once if it finishes during the start).
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(std::coroutine_handle<RoutinePromise> waiting);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && { return Awaiter{Release()}; }

private:
    Handle handle_;
};

// Identifies a started routine. Copyable; stays valid (but reports not running) once it has ended.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;  // started, and neither finished nor stopped
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

    // `co_await handle` waits until that routine has finished or been stopped.
    bool await_ready() const { return !IsRunning(); }
    bool await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}

    std::uint32_t Slot() const { return slot_; }
    std::uint32_t Id() const { return id_; }

private:
    friend struct RoutineAccess;
    RoutineHandle(std::uint32_t slot, std::uint32_t id) : slot_(slot), id_(id) {}
    std::uint32_t slot_ = 0;
    std::uint32_t id_ = 0;
};

// The coroutine promise. Engine-owned state; game code never touches it.
struct RoutinePromise {
    std::uint32_t Slot = 0;  // the scheduler's record of this routine (0 until started)

    Routine get_return_object() { return Routine(Routine::Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;  // logged; the routine ends
};

// Waits for `Seconds` of scaled game time, counted from the time of the frame (or fixed step) in
// which the wait begins. Resumes in the routines phase of the first later frame whose time has
// reached the end; never in the frame it began (0 behaves like NextFrame). Frozen at time scale 0.
struct WaitForSeconds {
    explicit WaitForSeconds(float seconds) : Seconds(seconds) {}
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};

// Waits for `Seconds` of real time, whatever the time scale; checked in the routines phase.
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float seconds) : Seconds(seconds) {}
    float Seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};

// Waits for the predicate: checked once when the wait begins (true: no wait at all), then once per
// later frame in the routines phase until it holds.
// With g++ 12, `co_await WaitUntil([ref] {...})` destroys the temporary's captures twice (a
// compiler fault with awaited temporaries): when the predicate captures anything with a
// destructor (a Ref, a shared_ptr, a string), name the wait and await the variable:
//     WaitUntil closed([panel] { return !panel; });
//     co_await closed;
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> predicate) : Predicate(std::move(predicate)) {}
    std::function<bool()> Predicate;
    bool await_ready() const { return !Predicate || Predicate(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};

// Waits while the predicate holds (WaitUntil of its negation).
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> predicate) : Predicate(std::move(predicate)) {}
    std::function<bool()> Predicate;
    bool await_ready() const { return !Predicate || !Predicate(); }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};

// Resumes in the routines phase of the next frame (after its update callbacks, before its late
// update). Works at time scale 0.
struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};
inline NextFrameAwaiter NextFrame() {
    return {};
}

// Resumes at the end of the current frame, after rendering (begun at the end of a frame: the next).
struct EndOfFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};
inline EndOfFrameAwaiter EndOfFrame() {
    return {};
}

// Resumes after the physics of the next fixed step (inside a fixed-update callback: this step's).
// Waits as long as no fixed step runs (time scale 0).
struct FixedUpdateAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<RoutinePromise> waiting) const;
    void await_resume() const noexcept {}
};
inline FixedUpdateAwaiter WaitForFixedUpdate() {
    return {};
}
