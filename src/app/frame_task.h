#pragma once
// A stretch of a run that spans frames, written as the sequence it is: a coroutine that hands
// control back to whoever drives it each time it has run a frame. The driver decides when the next
// frame runs: at once (a terminal, the tests, node) or on the browser's next animation frame, which
// cannot wait inside a call.
//
//     FrameTask<bool> Tap(Vector2 at) {
//         backend.SetPointer(true, at);
//         co_await RunFrame();      // runs a frame, then gives control back to the driver
//         backend.SetPointer(false, at);
//         co_await RunFrame();
//         co_return true;
//     }
//
// `co_await` on another FrameTask runs that one to its end first, frames included, and gives its
// result; tasks that run no frame finish without handing control back. A task starts only when
// its driver first resumes it (or when it is awaited).

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace frame_task_detail {

// What the driver of the outermost task keeps: the innermost coroutine under way.
struct Chain {
    std::coroutine_handle<> Current;
    bool ResumeAgain = false;  // Current changed hands without running a frame: resume it at once
};

struct PromiseBase {
    Chain* chain = nullptr;
    std::coroutine_handle<> parent;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }
    // The task that awaited this one carries on; the outermost one just stops.
    std::suspend_always final_suspend() noexcept {
        if (parent && chain) {
            chain->Current = parent;
            chain->ResumeAgain = true;
        }
        return {};
    }
    void unhandled_exception() { exception = std::current_exception(); }
};

}  // namespace frame_task_detail

template <class T>
class [[nodiscard]] FrameTask {
public:
    struct promise_type : frame_task_detail::PromiseBase {
        std::optional<T> value;
        FrameTask get_return_object() {
            return FrameTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        void return_value(T result) { value = std::move(result); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    FrameTask(FrameTask&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), chain_(std::move(other.chain_)) {}
    FrameTask& operator=(FrameTask&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
            chain_ = std::move(other.chain_);
        }
        return *this;
    }
    FrameTask(const FrameTask&) = delete;
    FrameTask& operator=(const FrameTask&) = delete;
    ~FrameTask() { Destroy(); }

    // Drives the task as the outermost one: runs it until it has run its next frame or has ended.
    // False once it has ended (then Result() holds its value). An exception that escaped the task
    // comes out here.
    bool Resume() {
        if (!handle_ || handle_.done())
            return false;
        if (!chain_) {
            chain_ = std::make_unique<frame_task_detail::Chain>();
            chain_->Current = handle_;
            handle_.promise().chain = chain_.get();
        }
        do {
            chain_->ResumeAgain = false;
            chain_->Current.resume();
        } while (chain_->ResumeAgain);
        if (!handle_.done())
            return true;
        if (handle_.promise().exception)
            std::rethrow_exception(handle_.promise().exception);
        return false;
    }
    // Runs the whole task, frame after frame, and returns its result.
    T RunToEnd() {
        while (Resume()) {
        }
        return Result();
    }
    bool Done() const { return !handle_ || handle_.done(); }
    T Result() const { return *handle_.promise().value; }

    // Awaiting a task inside another runs it to its end (see the top of this file).
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return false; }
        template <class Promise>
        void await_suspend(std::coroutine_handle<Promise> waiting) noexcept {
            frame_task_detail::Chain* chain = waiting.promise().chain;
            child.promise().chain = chain;
            child.promise().parent = waiting;
            chain->Current = child;
            chain->ResumeAgain = true;
        }
        T await_resume() {
            if (child.promise().exception)
                std::rethrow_exception(child.promise().exception);
            return std::move(*child.promise().value);
        }
    };
    Awaiter operator co_await() & { return Awaiter{handle_}; }
    Awaiter operator co_await() && { return Awaiter{handle_}; }

private:
    explicit FrameTask(Handle handle) : handle_(handle) {}
    void Destroy() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }

    Handle handle_;
    std::unique_ptr<frame_task_detail::Chain> chain_;  // made when driven as the outermost task
};
