#pragma once
// The engine instance: scenes, lifecycle, routines, time and the frame loop. The application (or a
// test) creates exactly one Engine, feeds it input and screen size, and calls Frame() once per
// frame; the platform free functions (Time::, Input::, SceneManager::, FindObjectOfType, ...) use
// the current instance. Destroying the engine shuts it down (application-quit callbacks, then every
// object destroyed) and resets the state shared with other modules, so each test can start afresh.
//
// Other engine modules plug into the frame through hooks:
//   physics  SetPhysicsHook(step)   called in every fixed step after the fixed updates and the
//                                   fixed-phase tweens, with fixed_dt; it syncs transforms,
//                                   simulates and dispatches trigger callbacks
//                                   (DeliverTriggerEntered, engine/scene/lifecycle.h)
//   UI       SetUiHook(process)     in the update phase after the game's updates, before tweens
//   render   SetRenderHook(draw)    after late update, before the end-of-frame routines
//   scenes   AddSceneLoadedHook(f)  after a scene's objects have been created and enabled, before
//                                   the loaded notification
//   reset    AddShutdownHook(f)     when the engine shuts down, after every object is gone

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math.h"

class Scheduler;
struct EngineState;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine, or nullptr when there is none.
    static Engine* Current();

    // Runs one frame. `realDeltaSeconds` is the real time since the previous call (ignored for the
    // very first frame, whose delta is 0). Real time advances by exactly this amount unless a live
    // real-time source is set.
    void Frame(double realDeltaSeconds);
    // Runs the application-quit callbacks, then destroys every object (disable, destroy), stops
    // every routine and runs the shutdown hooks. Idempotent; the destructor calls it.
    void Shutdown();
    bool IsShutDown() const;
    // Whether game code called Application::Quit.
    bool QuitRequested() const;

    // --- backend feeding ---
    // The primary pointer's state for the next frame: down or not, and where (pixels, bottom-left).
    void SetPointer(bool held, Vector2 position);
    void SetScreenSize(int width, int height);
    // A live source of real seconds (e.g. a monotonic clock read by the windowed backend). When
    // set, Time::RealtimeSinceStartup reads it, relative to the first reading; when not, real time
    // is the sum of the deltas given to Frame().
    void SetRealtimeSource(std::function<double()> secondsNow);

    // --- hooks for other modules ---
    void SetPhysicsHook(std::function<void(float fixedDeltaSeconds)> step);
    void SetUiHook(std::function<void()> process);
    void SetRenderHook(std::function<void()> render);
    void AddSceneLoadedHook(std::function<void(const std::string& sceneName)> hook);
    void AddShutdownHook(std::function<void()> hook);

    // --- internals shared by the engine's own source files ---
    EngineState& State() { return *state_; }
    Scheduler& Routines();

private:
    std::unique_ptr<EngineState> state_;
};

// Forgets the start-up hooks registered so far (tests register their own per engine).
void ClearStartupHooks();
