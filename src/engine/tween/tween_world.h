#pragma once
// The store of running tweens and the per-pass algorithm behind platform/tween.h.
//
// Records live in a deque indexed by slot, so a record keeps its address while callbacks create
// new tweens in the middle of a pass. A handle names a slot and the id the slot had when the tween
// was created; ids are never reused, so a stale handle can never reach a newer tween. Slots of
// tweens that went away are recycled only when no pass or callback is running.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/tween.h"

namespace tween_detail {

// How the four stored components map onto the tweened property.
enum class ValueKind : std::uint8_t {
    Float,   // x only; also plain Value tweens
    Int,     // x only, written rounded toward zero
    Vector,  // vectors and colours, per component
    Euler,   // x, y, z are Euler angles; shortest way per axis
};

enum class RecordState : std::uint8_t {
    Free,    // slot unused
    Live,    // running (possibly paused or delayed)
    Killed,  // gone for the game; its kill callback is still to run
    Dead,    // kill callback done; the slot is recycled at the next compaction
};

struct TweenRecord {
    std::uint32_t slot = 0;
    std::uint32_t id = 0;
    RecordState state = RecordState::Free;
    bool silent = false;  // killed by the engine reset: no kill callback

    // Settings.
    ValueKind kind = ValueKind::Float;
    float duration = 0;
    float delay = 0;
    float timeScale = 1;
    int loops = 1;  // -1 = endless
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    TweenPhase phase = TweenPhase::Update;
    bool relative = false;
    bool independent = false;
    bool playing = true;
    bool hasTarget = false;
    std::weak_ptr<const void> target;

    // Progress.
    bool delayDone = false;
    bool started = false;
    bool firstGotoDone = false;
    bool completed = false;
    bool jumping = false;  // inside Kill(true) / Complete()
    float elapsedDelay = 0;
    float position = 0;  // seconds into the current leg
    int legs = 0;        // legs completed

    Vector4 start{0.0f};
    Vector4 end{0.0f};  // the given end value until the start is captured
    Vector4 change{0.0f};
    float scalar = 0;  // what OnUpdate(void(float)) receives

    std::function<Vector4()> get;
    std::function<void(const Vector4&)> set;

    std::function<void()> onStart;
    std::function<void(float)> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onKill;
};

class TweenWorld {
public:
    Tween Create(ValueKind kind, std::function<Vector4()> get,
                 std::function<void(const Vector4&)> set, Vector4 end, float duration);
    // The record a handle names, or nullptr when that tween is no longer active.
    TweenRecord* FindLive(std::uint32_t slot, std::uint32_t id);

    void Kill(TweenRecord& t, bool complete);
    void Complete(TweenRecord& t);
    int KillTarget(const std::weak_ptr<const void>& target, bool complete);
    void RunPass(TweenPhase phase, float scaledDelta, float unscaledDelta);
    void KillAll();
    std::size_t ActiveCount() const { return active_; }

    float globalTimeScale = 1;

private:
    // While a pass or any tween callback runs, kills only mark the record; the kill callbacks run
    // and the slots are recycled when the outermost scope ends.
    class BusyScope {
    public:
        explicit BusyScope(TweenWorld& world) : world_(world) { ++world_.busy_; }
        ~BusyScope() {
            if (--world_.busy_ == 0)
                world_.Flush();
        }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        TweenWorld& world_;
    };

    bool CaptureStart(TweenRecord& t);
    void Advance(TweenRecord& t, float delta);
    void Goto(TweenRecord& t, float position, int legs, bool jump);
    bool Write(TweenRecord& t, const Vector4& value, float eased);
    void JumpToEnd(TweenRecord& t);
    void MarkKilled(TweenRecord& t);
    void Flush();
    void Compact();

    std::deque<TweenRecord> slots_;
    std::vector<std::uint32_t> order_;    // slots of existing tweens in creation order
    std::vector<std::uint32_t> free_;     // recyclable slots
    std::vector<std::uint32_t> pending_;  // killed, kill callback not run yet
    std::uint32_t lastId_ = 0;
    int busy_ = 0;
    std::size_t active_ = 0;
    std::size_t dead_ = 0;
};

TweenWorld& World();

// Rounding toward zero as int tweens write their value; saturates instead of overflowing, NaN gives
// 0.
int TruncateToInt(float v);

}  // namespace tween_detail

// Builds and reads handles; the only way into a Tween's private fields.
struct TweenHandleAccess {
    static Tween Make(std::uint32_t slot, std::uint32_t id) { return Tween(slot, id); }
    static std::uint32_t Slot(const Tween& t) { return t.slot_; }
    static std::uint32_t Id(const Tween& t) { return t.id_; }
};
