/*
 * Keeps coroutines in numbered records and resumes each one when its wait is over. Start runs a
 * routine to its first suspension; its awaiter queues an entry through a Wait method, and the
 * phase methods later pass due entries to Resume. Stopping a routine leaves its entries queued:
 * slot, id and wait serial let Valid reject outdated ones. A resumed routine may start others and
 * grow the record vector, so references into it must not be used after Resume.
 */
#include "engine/routine/scheduler.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/scene/scene_access.h"
#include "platform/log.h"
#include "platform/scene.h"

Scheduler::Scheduler() {
    records_.resize(1);
}  // slot 0 means "not started"

Scheduler::~Scheduler() {
    StopAll();
}

// Takes over the frame and runs it at once, so the returned handle may belong to a routine that
// has already ended.
RoutineHandle Scheduler::Start(Routine::Handle coroutine, Component& owner, bool invoke,
                                std::string invokeName) {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& record = records_[slot];
    record.Coroutine = coroutine;
    record.Owner = &owner;
    // Each use of a slot gets a new id: a handle to slot 3 with id 7 fails once the slot is reused
    // with id 8. Id 0 marks a free record and is skipped on wrap-around.
    record.Id = nextId_++;
    if (nextId_ == 0)
        nextId_ = 1;
    record.WaitSerial = 0;
    record.Running = false;
    record.StopRequested = false;
    record.Invoke = invoke;
    record.InvokeName = std::move(invokeName);
    record.Waiters.clear();
    coroutine.promise().Slot = slot;
    ++running_;
    const RoutineHandle handle = RoutineAccess::Make(slot, record.Id);
    // Must come before Resume: a routine that ends in its first run has this handle erased again
    // by Free.
    SceneAccess::Routines(owner).push_back(handle);
    Resume(slot);
    return handle;
}

// True for a suspended routine too. A requested stop counts as ended, even while the frame still
// exists.
bool Scheduler::IsRunning(RoutineHandle handle) const {
    if (handle.Slot() == 0 || handle.Slot() >= records_.size())
        return false;
    const Record& record = records_[handle.Slot()];
    return record.Id == handle.Id() && !record.StopRequested;
}

Component* Scheduler::OwnerOf(RoutineHandle handle) const {
    return IsRunning(handle) ? records_[handle.Slot()].Owner : nullptr;
}

bool Scheduler::IsInvoke(RoutineHandle handle) const {
    return IsRunning(handle) && records_[handle.Slot()].Invoke;
}

bool Scheduler::IsInvokeNamed(RoutineHandle handle, std::string_view name) const {
    return IsInvoke(handle) && records_[handle.Slot()].InvokeName == name;
}

void Scheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle))
        return;
    const std::uint32_t slot = handle.Slot();
    Record& record = records_[slot];
    if (record.Running) {
        // It is on the call stack (it stopped itself, or something it called did): free the frame
        // once it has suspended.
        record.StopRequested = true;
        return;
    }
    // Taken out first, since Free clears the list. Stopping a routine lets those that await it go
    // on.
    std::vector<Entry> waiters = std::move(record.Waiters);
    Free(slot);
    for (const Entry& waiter : waiters) {
        if (Valid(waiter))
            Resume(waiter.Slot);
    }
}

// Unlike Stop, this resumes no waiters. Routines on the call stack are only marked, and Resume
// frees them once they suspend.
void Scheduler::StopAll() {
    for (std::uint32_t slot = 1; slot < records_.size(); ++slot) {
        Record& record = records_[slot];
        if (record.Id == 0)
            continue;
        if (record.Running) {
            record.StopRequested = true;
        } else {
            record.Waiters.clear();
            Free(slot);
        }
    }
}

// Raising the serial outdates earlier entries of this routine, so at most one can be current.
Scheduler::Entry Scheduler::MakeEntry(std::uint32_t slot, double at) {
    Record& record = records_[slot];
    ++record.WaitSerial;
    return Entry{slot, record.Id, record.WaitSerial, frame_, at, nextOrder_++};
}

// The Running test keeps a routine that is on the call stack from being resumed a second time.
bool Scheduler::Valid(const Entry& entry) const {
    if (entry.Slot == 0 || entry.Slot >= records_.size())
        return false;
    const Record& record = records_[entry.Slot];
    return record.Id == entry.Id && record.WaitSerial == entry.WaitSerial && !record.Running &&
           !record.StopRequested;
}

void Scheduler::WaitSeconds(std::uint32_t slot, double resumeAt) {
    // A routine told to stop while it ran queues nothing; it suspends and Resume then frees it.
    // The other waits follow the same rule.
    if (records_[slot].StopRequested)
        return;
    seconds_.push(MakeEntry(slot, resumeAt));
}

void Scheduler::WaitRealtime(std::uint32_t slot, double resumeAt) {
    if (records_[slot].StopRequested)
        return;
    realtime_.push(MakeEntry(slot, resumeAt));
}

void Scheduler::WaitPredicate(std::uint32_t slot, std::function<bool()> predicate, bool until) {
    if (records_[slot].StopRequested)
        return;
    predicates_.push_back(PredicateEntry{MakeEntry(slot, 0), std::move(predicate), until});
}

void Scheduler::WaitNextFrame(std::uint32_t slot) {
    if (records_[slot].StopRequested)
        return;
    nextFrame_.push_back(MakeEntry(slot, 0));
}

void Scheduler::WaitEndOfFrame(std::uint32_t slot) {
    if (records_[slot].StopRequested)
        return;
    endOfFrame_.push_back(MakeEntry(slot, 0));
}

void Scheduler::WaitFixedStep(std::uint32_t slot) {
    if (records_[slot].StopRequested)
        return;
    fixedStep_.push_back(MakeEntry(slot, 0));
}

// False tells the awaiter not to suspend, because the target has ended or the routine would wait
// for itself.
bool Scheduler::WaitRoutine(std::uint32_t slot, RoutineHandle target) {
    if (!IsRunning(target) || target.Slot() == slot)
        return false;
    // True although nothing is queued: the routine has to suspend before Resume can free it.
    if (records_[slot].StopRequested)
        return true;
    const Entry waiter = MakeEntry(slot, 0);
    records_[target.Slot()].Waiters.push_back(waiter);
    return true;
}

// The child shares the parent's owner. If it ends within Start it is no longer running, so the
// result is false and the parent goes on.
bool Scheduler::StartAndWait(std::uint32_t slot, Routine::Handle child) {
    Component* owner = records_[slot].Owner;
    const RoutineHandle started = Start(child, *owner, false);
    return WaitRoutine(slot, started);
}

void Scheduler::Resume(std::uint32_t slot) {
    {
        Record& record = records_[slot];
        record.Running = true;
        // Uses up the entry that led here, so it cannot resume the routine again.
        ++record.WaitSerial;
        record.Coroutine.resume();
    }
    // The record vector may have grown while the routine ran; look it up again.
    Record& record = records_[slot];
    record.Running = false;
    if (record.Coroutine.done()) {
        Finish(slot);
    } else if (record.StopRequested) {
        std::vector<Entry> waiters = std::move(record.Waiters);
        Free(slot);
        for (const Entry& waiter : waiters) {
            if (Valid(waiter))
                Resume(waiter.Slot);
        }
    }
}

void Scheduler::Finish(std::uint32_t slot) {
    std::vector<Entry> waiters = std::move(records_[slot].Waiters);
    Free(slot);
    for (const Entry& waiter : waiters) {
        if (Valid(waiter))
            Resume(waiter.Slot);
    }
}

// The frame is destroyed last, when the record is already free, so destructors in it that call the
// scheduler find this handle ended. The routine must be suspended, and callers that want its
// waiters must move them out before.
void Scheduler::Free(std::uint32_t slot) {
    Record& record = records_[slot];
    const RoutineHandle handle = RoutineAccess::Make(slot, record.Id);
    Routine::Handle coroutine = std::exchange(record.Coroutine, {});
    Component* owner = record.Owner;
    record.Id = 0;
    record.Owner = nullptr;
    record.Waiters.clear();
    record.StopRequested = false;
    freeSlots_.push_back(slot);
    --running_;
    if (owner)
        std::erase(SceneAccess::Routines(*owner), handle);
    if (coroutine)
        coroutine.destroy();
}

void Scheduler::ResumeDue(Heap& heap, double now, int frame) {
    // Entries wait here until the loop ends; pushed back at once they would be due again and the
    // loop would not stop. A zero-second wait begun in this phase of frame 8 resumes in frame 9 at
    // the earliest.
    std::vector<Entry> notYet;
    while (!heap.empty() && heap.top().At <= now) {
        const Entry entry = heap.top();
        heap.pop();
        if (!Valid(entry))
            continue;
        if (entry.Frame >= frame) {
            notYet.push_back(entry);  // never in the frame the wait began
            continue;
        }
        Resume(entry.Slot);
    }
    for (const Entry& entry : notYet)
        heap.push(entry);
}

void Scheduler::ResumeRoutinesPhase(int frame, double time, double realtime) {
    frame_ = frame;
    {
        // Moved out because Resume may add new waits to nextFrame_ while this list is walked.
        std::vector<Entry> due = std::move(nextFrame_);
        nextFrame_.clear();
        std::vector<Entry> kept;
        for (const Entry& entry : due) {
            if (!Valid(entry))
                continue;
            if (entry.Frame >= frame) {
                kept.push_back(entry);
            } else {
                Resume(entry.Slot);
            }
        }
        if (!kept.empty()) {
            kept.insert(kept.end(), nextFrame_.begin(), nextFrame_.end());
            nextFrame_ = std::move(kept);
        }
    }
    ResumeDue(seconds_, time, frame);
    ResumeDue(realtime_, realtime, frame);
    {
        std::vector<PredicateEntry> waiting = std::move(predicates_);
        predicates_.clear();
        std::vector<PredicateEntry> kept;
        for (PredicateEntry& entry : waiting) {
            if (!Valid(entry.Where))
                continue;
            // Waits begun earlier in this phase, for example after a timer ran out, get their
            // first test in a later frame.
            if (entry.Where.Frame >= frame) {
                kept.push_back(std::move(entry));
                continue;
            }
            // Stays true if the predicate throws, so the routine is resumed instead of failing
            // again each frame.
            bool holds = true;
            try {
                holds = entry.Predicate() == entry.Until;
            } catch (const std::exception& error) {
                Log::Error(std::string("Routine wait condition failed: ") + error.what());
            } catch (...) {
                Log::Error("Routine wait condition failed with an unknown exception");
            }
            if (holds) {
                // The routine may start new predicate waits; they go to predicates_.
                Resume(entry.Where.Slot);
            } else {
                kept.push_back(std::move(entry));
            }
        }
        for (PredicateEntry& entry : predicates_)
            kept.push_back(std::move(entry));
        predicates_ = std::move(kept);
    }
}

// Has no frame check, so a wait begun earlier in this frame ends in it. Waits begun while resuming
// go to the emptied list and stay for the next call.
void Scheduler::ResumeEndOfFrame() {
    std::vector<Entry> due = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (const Entry& entry : due) {
        if (Valid(entry))
            Resume(entry.Slot);
    }
}

void Scheduler::ResumeFixedStep() {
    std::vector<Entry> due = std::move(fixedStep_);
    fixedStep_.clear();
    for (const Entry& entry : due) {
        if (Valid(entry))
            Resume(entry.Slot);
    }
}

// Counts started routines not yet freed, including suspended ones and those marked to stop.
std::size_t Scheduler::RunningCount() const {
    return running_;
}
