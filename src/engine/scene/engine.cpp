// The engine instance and the frame loop, plus the clocks, input, screen and application calls.

#include "engine/scene/engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/scene/engine_state.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/world.h"
#include "engine/tween/tween_runner.h"
#include "platform/application.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/screen.h"
#include "platform/time.h"

// Drives one engine instance through its frames and answers the static time, input, screen and
// application calls from that instance's state. Each frame loads a pending scene, advances the
// clocks, latches the pointer, then runs fixed steps, updates, tweens, routines, late updates,
// rendering and end-of-frame routines in that order. Start passes come before the update passes,
// and queued destroys are processed between phases. Setters mostly store values that a later frame
// picks up. Without a current engine the static calls return fixed defaults or do nothing.
void RegisterBuiltInComponents();

namespace {
// Not owned: the constructor sets it and the destructor clears it.
Engine* g_current = nullptr;

// The double nearest to the shortest decimal text of `value` (0.02f becomes 0.02), so that step
// lengths given as float literals add up in double as the decimal numbers they were written as.
double DecimalDouble(float value) {
    return NumberText::DecimalDouble(value);
}

template <class F>
void Guarded(const char* what, F&& f) {
    // An exception from a hook or tween pass ends here as a log line, so the rest of the frame or
    // shutdown still runs.
    try {
        f();
    } catch (const std::exception& error) {
        Log::Error(std::string(what) + " failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(what) + " failed with an unknown exception");
    }
}
}  // namespace

std::vector<std::function<void()>>& StartupHooks() {
    // Built on first use, so hooks can be registered during static initialisation, whatever order
    // the source files are initialised in.
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void ClearStartupHooks() {
    StartupHooks().clear();
}

double EngineState::Realtime() const {
    if (RealtimeSource && RealtimeOriginSet)
        return RealtimeSource() - RealtimeOrigin;
    return InjectedRealtime;
}

Engine::Engine() : state_(std::make_unique<EngineState>()) {
    if (g_current)
        Log::Error("A second engine was created while one is live; the new one is current");
    g_current = this;
    RegisterBuiltInComponents();
    // Tweens are not part of EngineState, so any left from before this engine are dropped here.
    KillAllTweens();
}

Engine::~Engine() {
    // Runs while this engine is still current, so quit and destroy callbacks can still reach its
    // state through the static calls.
    Shutdown();
    // A newer engine may have taken over; its pointer must stay.
    if (g_current == this)
        g_current = nullptr;
}

Engine* Engine::Current() {
    return g_current;
}

Scheduler& Engine::Routines() {
    return *state_->Routines;
}

bool Engine::IsShutDown() const {
    return state_->ShutDown;
}

bool Engine::QuitRequested() const {
    return state_->QuitRequested;
}

void Engine::SetPointer(bool held, Vector2 position) {
    // Only stored here; Frame latches it, so the pointer does not change in mid-frame and the last
    // call before a frame counts.
    state_->PointerHeldNext = held;
    state_->PointerPositionNext = position;
}

void Engine::SetScreenSize(int width, int height) {
    state_->ScreenWidth = std::max(1, width);
    state_->ScreenHeight = std::max(1, height);
}

void Engine::SetRealtimeSource(std::function<double()> secondsNow) {
    EngineState& s = *state_;
    // Read before the source is replaced, so real time carries on without a jump. With 12 seconds
    // so far and a new source reading 500, the origin becomes 488, and a later reading of 503
    // gives 15. An empty function goes back to the summed frame deltas.
    const double before = s.Realtime();
    s.RealtimeSource = std::move(secondsNow);
    s.RealtimeOriginSet = static_cast<bool>(s.RealtimeSource);
    if (s.RealtimeSource)
        s.RealtimeOrigin = s.RealtimeSource() - before;
}

void Engine::SetPhysicsHook(std::function<void(float)> step) {
    // An empty function detaches the hook, as FixedStep tests it before the call; Frame does the
    // same for the UI and render hooks.
    state_->PhysicsHook = std::move(step);
}
void Engine::SetUiHook(std::function<void()> process) {
    state_->UiHook = std::move(process);
}
void Engine::SetRenderHook(std::function<void()> render) {
    state_->RenderHook = std::move(render);
}
void Engine::AddSceneLoadedHook(std::function<void(const std::string&)> hook) {
    state_->SceneLoadedHooks.push_back(std::move(hook));
}
void Engine::AddShutdownHook(std::function<void()> hook) {
    state_->ShutdownHooks.push_back(std::move(hook));
}

namespace {
void PerformPendingLoad(EngineState& s) {
    if (s.PendingScene.empty())
        return;
    // The request is taken out of the state before loading, so a load asked for by a callback
    // during this one is kept for the next frame and not wiped afterwards.
    const std::string scene = std::move(s.PendingScene);
    s.PendingScene.clear();
    std::vector<std::shared_ptr<LoadOperation::State>> operations = std::move(s.PendingLoads);
    s.PendingLoads.clear();
    const bool loaded = LoadSceneNow(s, scene);
    // Every operation queued for this load ends here, failed or not, before any hook or listener
    // hears of the scene.
    for (auto& op : operations) {
        op->Done = true;
        op->Failed = !loaded;
    }
    if (!loaded)
        return;
    for (auto& hook : s.SceneLoadedHooks) {
        Guarded("Scene-loaded hook", [&] { hook(scene); });
    }
    s.SceneLoaded.Invoke(scene);
    // Once per engine, after its first successful load; a failed load returns above and leaves the
    // hooks for a later one.
    if (!s.StartupHooksRun) {
        s.StartupHooksRun = true;
        // Copy: a hook may register further hooks; those wait for the next run.
        std::vector<std::function<void()>> hooks = StartupHooks();
        for (auto& hook : hooks)
            Guarded("Start-up hook", hook);
    }
}

// Runs `call` on the components of `list` (one of the state's per-callback lists) that update.
void ForEachUpdating(const std::vector<Component*>& list, void (*call)(Component&)) {
    // By index: components added meanwhile have not started and are skipped anyway.
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The lists may hold nulls, so each entry is tested before use.
        Component* c = list[i];
        if (c && ReceivesUpdates(*c))
            call(*c);
    }
}

void FixedStep(EngineState& s) {
    // While this is set, Time::DeltaTime and Time::TimeSinceStart report the fixed clock, so the
    // code run below sees the step's own time.
    s.InFixedStep = true;
    const float step = static_cast<float>(s.FixedDelta);
    // Components created in an earlier step or phase get their start before their first fixed
    // update.
    RunStartPass(s);
    ForEachUpdating(s.FixedUpdaters, &LifecycleAccess::FixedUpdate);
    Guarded("Fixed-step tween pass", [&] { RunTweenPass(TweenPhase::Fixed, step, step); });
    if (s.PhysicsHook)
        Guarded("Physics step", [&] { s.PhysicsHook(step); });
    s.Routines->ResumeFixedStep();
    // Objects destroyed in this step are gone before the next one of the same frame begins.
    ProcessDestroys(s);
    s.InFixedStep = false;
}
}  // namespace

void Engine::Frame(double realDeltaSeconds) {
    EngineState& s = *state_;
    if (s.ShutDown)
        return;

    // Comes before the clocks move, so the new scene's objects take part in this whole frame.
    PerformPendingLoad(s);

    const bool first = s.FrameCount == 0;
    const double raw = first ? 0.0 : std::max(0.0, realDeltaSeconds);
    s.InjectedRealtime += raw;
    s.RawRealDelta = raw;
    // Clamped first, then scaled: a 2 second stall with a maximum of 0.25 and a scale of 0.5 moves
    // Time by 0.125, while the injected real time moves by the full 2.
    s.UnscaledDeltaTime = std::min(raw, s.MaxDelta);
    s.DeltaTime = s.UnscaledDeltaTime * static_cast<double>(s.TimeScale);
    s.Time += s.DeltaTime;
    s.UnscaledTime += s.UnscaledDeltaTime;
    s.FrameCount += 1;
    s.Routines->SetFrame(s.FrameCount);

    // Both edges compare the new state with the previous frame's, so they must be computed before
    // PointerHeld is overwritten.
    s.PointerDown = s.PointerHeldNext && !s.PointerHeld;
    s.PointerUp = !s.PointerHeldNext && s.PointerHeld;
    s.PointerHeld = s.PointerHeldNext;
    s.PointerPosition = s.PointerPositionNext;

    RunStartPass(s);

    // The first frame has no delta, yet runs exactly one fixed step, at time 0.
    if (first) {
        s.FixedTime = 0;
        FixedStep(s);
    } else {
        // Catches up in whole steps and leaves the rest for later frames: with FixedTime 0, a step
        // of 0.02 and Time 0.05, it steps at 0.02 and 0.04 and carries 0.01. MaxDelta bounds the
        // steps after a stall, and a time scale of 0 adds none.
        while (s.FixedTime + s.FixedDelta <= s.Time) {
            s.FixedTime += s.FixedDelta;
            FixedStep(s);
        }
    }

    // Covers components that the fixed steps created, so they start before their first update.
    RunStartPass(s);
    ForEachUpdating(s.Updaters, &LifecycleAccess::Update);
    if (s.UiHook)
        Guarded("UI pointer processing", s.UiHook);
    const float dt = static_cast<float>(s.DeltaTime);
    // Tweens get the unclamped real delta beside the scaled one.
    const float realDt = static_cast<float>(s.RawRealDelta);
    Guarded("Tween pass", [&] { RunTweenPass(TweenPhase::Update, dt, realDt); });

    s.Routines->ResumeRoutinesPhase(s.FrameCount, s.Time, s.Realtime());
    ProcessDestroys(s);

    RunStartPass(s);
    ForEachUpdating(s.LateUpdaters, &LifecycleAccess::LateUpdate);
    Guarded("Late tween pass", [&] { RunTweenPass(TweenPhase::Late, dt, realDt); });
    ProcessDestroys(s);

    if (s.RenderHook)
        Guarded("Render", s.RenderHook);

    s.Routines->ResumeEndOfFrame();
    ProcessDestroys(s);
}

void Engine::Shutdown() {
    EngineState& s = *state_;
    if (s.ShutDown)
        return;
    // Stays set until the end, so Application::IsQuitting is true in the quit and destroy
    // callbacks and in the shutdown hooks.
    s.Quitting = true;
    // By index, since a quit callback may add components and so move the vector's storage.
    for (std::size_t i = 0; i < s.Components.size(); ++i) {
        Component* c = s.Components[i];
        if (!c || SceneAccess::Destroyed(*c) || !SceneAccess::Created(*c))
            continue;
        if (!c->GetGameObject().ActiveInHierarchy())
            continue;
        LifecycleAccess::ApplicationQuit(*c);
    }
    // Stopped before the objects go, so no routine resumes on a destroyed owner; the second call
    // catches routines started by callbacks during destruction.
    s.Routines->StopAll();
    DestroyAllObjects(s);
    s.Routines->StopAll();
    s.ShutDown = true;
    for (auto& hook : s.ShutdownHooks)
        Guarded("Shutdown hook", hook);
    KillAllTweens();
    s.Quitting = false;
}

// ----- Time -----

namespace {
// Null when no engine is live; the calls below then fall back to defaults that match EngineState's
// initial values where those matter, such as 1080 by 1920.
const EngineState* Now() {
    Engine* engine = Engine::Current();
    return engine ? &engine->State() : nullptr;
}
EngineState* NowMutable() {
    Engine* engine = Engine::Current();
    return engine ? &engine->State() : nullptr;
}
}  // namespace

float Time::DeltaTime() {
    const EngineState* s = Now();
    if (!s)
        return 0;
    return static_cast<float>(s->InFixedStep ? s->FixedDelta : s->DeltaTime);
}
float Time::UnscaledDeltaTime() {
    const EngineState* s = Now();
    return s ? static_cast<float>(s->UnscaledDeltaTime) : 0;
}
float Time::TimeSinceStart() {
    const EngineState* s = Now();
    if (!s)
        return 0;
    return static_cast<float>(s->InFixedStep ? s->FixedTime : s->Time);
}
float Time::UnscaledTime() {
    const EngineState* s = Now();
    return s ? static_cast<float>(s->UnscaledTime) : 0;
}
float Time::RealtimeSinceStartup() {
    const EngineState* s = Now();
    return s ? static_cast<float>(s->Realtime()) : 0;
}
float Time::FixedTime() {
    const EngineState* s = Now();
    return s ? static_cast<float>(s->FixedTime) : 0;
}
float Time::TimeScale() {
    const EngineState* s = Now();
    return s ? s->TimeScale : 1;
}
void Time::SetTimeScale(float scale) {
    // Zero, negative, infinite and NaN scales all become 0, which pauses scaled time.
    if (EngineState* s = NowMutable())
        s->TimeScale = (scale > 0 && std::isfinite(scale)) ? scale : 0;
}
float Time::FixedDeltaTime() {
    const EngineState* s = Now();
    return s ? static_cast<float>(s->FixedDelta) : 0.02f;
}
void Time::SetFixedDeltaTime(float seconds) {
    EngineState* s = NowMutable();
    if (!s)
        return;
    // Written as a negated test so that NaN is rejected too.
    if (!(seconds > 0) || !std::isfinite(seconds)) {
        Log::Error("Fixed step length " + std::to_string(seconds) + " ignored; it must be above 0");
        return;
    }
    s->FixedDelta = DecimalDouble(seconds);
    // The cap is raised along with the step, so a frame at the cap can hold a whole step at normal
    // time scale.
    s->MaxDelta = std::max(s->MaxDelta, s->FixedDelta);
}
float Time::MaximumDeltaTime() {
    const EngineState* s = Now();
    return s ? static_cast<float>(s->MaxDelta) : 1.0f / 3.0f;
}
void Time::SetMaximumDeltaTime(float seconds) {
    EngineState* s = NowMutable();
    if (!s || !std::isfinite(seconds))
        return;
    // A value below the fixed step, negative ones included, is raised to it.
    s->MaxDelta = std::max(DecimalDouble(seconds), s->FixedDelta);
}
int Time::FrameCount() {
    const EngineState* s = Now();
    return s ? s->FrameCount : 0;
}
int Time::TargetFrameRate() {
    const EngineState* s = Now();
    return s ? s->TargetFrameRate : -1;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    if (EngineState* s = NowMutable())
        s->TargetFrameRate = framesPerSecond;
}
bool Time::InFixedStep() {
    const EngineState* s = Now();
    return s && s->InFixedStep;
}

// ----- Input and screen -----

bool Input::PointerDown() {
    const EngineState* s = Now();
    return s && s->PointerDown;
}
bool Input::PointerHeld() {
    const EngineState* s = Now();
    return s && s->PointerHeld;
}
bool Input::PointerUp() {
    const EngineState* s = Now();
    return s && s->PointerUp;
}
Vector2 Input::PointerPosition() {
    const EngineState* s = Now();
    return s ? s->PointerPosition : Vector2(0, 0);
}

int Screen::Width() {
    const EngineState* s = Now();
    return s ? s->ScreenWidth : 1080;
}
int Screen::Height() {
    const EngineState* s = Now();
    return s ? s->ScreenHeight : 1920;
}

// ----- Application -----

void Application::Quit() {
    // Only raises a flag that the host reads through QuitRequested; Frame keeps running until the
    // host stops calling it.
    if (EngineState* s = NowMutable())
        s->QuitRequested = true;
}
bool Application::QuitRequested() {
    const EngineState* s = Now();
    return s && s->QuitRequested;
}
bool Application::IsQuitting() {
    const EngineState* s = Now();
    return s && s->Quitting;
}
void Application::RegisterStartupHook(std::function<void()> hook) {
    // Empty functions are dropped here, so the start-up run has none to call.
    if (hook)
        StartupHooks().push_back(std::move(hook));
}
