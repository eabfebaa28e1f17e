#pragma once
// The routine scheduler: owns every started coroutine frame, keeps the waiting ones in per-kind
// queues, and resumes them at the frame loop's points. Seconds waits sit in time-ordered heaps, so
// a routine that waits costs nothing until it is due.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "platform/routine.h"

class Component;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Takes the coroutine and runs it up to its first wait. `invoke` marks Invoke calls;
    // `invokeName` names a delayed call by operation name (empty for the others).
    RoutineHandle Start(Routine::Handle coroutine, Component& owner, bool invoke,
                        std::string invokeName = {});
    bool IsRunning(RoutineHandle handle) const;
    Component* OwnerOf(RoutineHandle handle) const;
    bool IsInvoke(RoutineHandle handle) const;
    // Whether `handle` is a running Invoke call of operation name `name`.
    bool IsInvokeNamed(RoutineHandle handle, std::string_view name) const;
    // Stops one routine: it never resumes; its frame is freed now, or as soon as it suspends when
    // it is the one running.
    void Stop(RoutineHandle handle);
    void StopAll();  // every routine (shutdown)

    // Suspension requests from the awaiters; `slot` is the running routine's record.
    void WaitSeconds(std::uint32_t slot, double resumeAt);
    void WaitRealtime(std::uint32_t slot, double resumeAt);
    void WaitPredicate(std::uint32_t slot, std::function<bool()> predicate, bool until);
    void WaitNextFrame(std::uint32_t slot);
    void WaitEndOfFrame(std::uint32_t slot);
    void WaitFixedStep(std::uint32_t slot);
    // Makes `slot` wait until `target` ends; false when `target` is not running (continue at once).
    bool WaitRoutine(std::uint32_t slot, RoutineHandle target);
    // Starts `child` on the owner of `slot` and makes `slot` wait for it; false when it ended at
    // once.
    bool StartAndWait(std::uint32_t slot, Routine::Handle child);

    // Frame loop points. `frame` is the frame count, `time` the frame's scaled time, `realtime`
    // the live real time.
    void ResumeRoutinesPhase(int frame, double time, double realtime);
    void ResumeEndOfFrame();
    void ResumeFixedStep();

    std::size_t RunningCount() const;

    // The frame number waits record; set by the frame loop at the start of each frame.
    void SetFrame(int frame) { frame_ = frame; }

private:
    struct Entry {
        std::uint32_t Slot;
        std::uint32_t Id;
        std::uint32_t WaitSerial;
        int Frame;
        double At;
        std::uint64_t Order;
    };
    struct Record {
        Routine::Handle Coroutine;
        Component* Owner = nullptr;
        std::uint32_t Id = 0;          // 0: free
        std::uint32_t WaitSerial = 0;  // bumped at every suspension and resume
        bool Running = false;          // on the call stack right now
        bool StopRequested = false;
        bool Invoke = false;
        std::string InvokeName;
        std::vector<Entry> Waiters;  // routines waiting for this one to end
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            if (a.At != b.At)
                return a.At > b.At;
            return a.Order > b.Order;
        }
    };
    struct PredicateEntry {
        Entry Where;
        std::function<bool()> Predicate;
        bool Until;
    };
    using Heap = std::priority_queue<Entry, std::vector<Entry>, Later>;

    Entry MakeEntry(std::uint32_t slot, double at);
    bool Valid(const Entry& entry) const;
    void Resume(std::uint32_t slot);
    void Finish(std::uint32_t slot);
    void Free(std::uint32_t slot);
    void ResumeDue(Heap& heap, double now, int frame);

    std::vector<Record> records_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint32_t nextId_ = 1;
    std::uint64_t nextOrder_ = 1;
    int frame_ = 0;
    std::size_t running_ = 0;
    Heap seconds_;
    Heap realtime_;
    std::vector<Entry> nextFrame_;
    std::vector<PredicateEntry> predicates_;
    std::vector<Entry> endOfFrame_;
    std::vector<Entry> fixedStep_;
};
