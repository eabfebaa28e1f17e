#pragma once
// Everything one Engine instance holds. Shared by the engine's scene and routine source files.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/routine/scheduler.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/scene.h"

class Camera;

struct DestroyRequest {
    Object* Target;
    std::weak_ptr<const void> Life;
    double DueTime;
    bool IsObject;
};

struct EngineState {
    // --- objects ---
    std::unordered_map<GameObject*, std::unique_ptr<GameObject>>
        Objects;                         // every object, templates too
    std::vector<GameObject*> Roots;      // scene roots (active scene and persistent), in order
    std::vector<Component*> Components;  // live scene components in creation order (may hold nulls)
    bool ComponentsHaveHoles = false;
    // The same, limited to the types that override each per-frame callback.
    std::vector<Component*> FixedUpdaters;
    std::vector<Component*> Updaters;
    std::vector<Component*> LateUpdaters;
    // Watched transforms (see SceneAccess::Watch) changed since their watcher last drained this.
    std::vector<Transform*> WatchedChanges;
    std::vector<Ref<Component>> StartQueue;  // created, enabled and active, waiting for OnStart
    std::vector<DestroyRequest> DestroyQueue;
    std::vector<Camera*> Cameras;  // enabled cameras on active objects, in enabling order
    std::map<std::string, GameObject*> Templates;  // loaded template files by asset path
    std::vector<std::string> TemplatesLoading;     // for cycle detection
    std::uint64_t NextSerial = 1;

    // --- scenes ---
    std::string ActiveScene;
    int ActiveSceneId = 1;
    int NextSceneId = 2;
    std::string PendingScene;
    std::vector<std::shared_ptr<LoadOperation::State>> PendingLoads;
    Event<const std::string&> SceneLoaded;
    bool FirstSceneLoaded = false;
    bool StartupHooksRun = false;

    // --- time (seconds, double inside) ---
    double Time = 0;
    double UnscaledTime = 0;
    double FixedTime = 0;
    double DeltaTime = 0;
    double UnscaledDeltaTime = 0;
    double RawRealDelta = 0;  // this frame's real delta, not clamped
    double FixedDelta = 0.02;
    double MaxDelta = 1.0 / 3.0;
    float TimeScale = 1;
    int FrameCount = 0;
    int TargetFrameRate = -1;
    bool InFixedStep = false;
    double InjectedRealtime = 0;
    std::function<double()> RealtimeSource;
    double RealtimeOrigin = 0;
    bool RealtimeOriginSet = false;
    double Realtime() const;

    // --- input and screen ---
    bool PointerHeldNext = false;
    Vector2 PointerPositionNext{0, 0};
    bool PointerHeld = false;
    bool PointerDown = false;
    bool PointerUp = false;
    Vector2 PointerPosition{0, 0};
    int ScreenWidth = 1080;
    int ScreenHeight = 1920;

    // --- application ---
    bool QuitRequested = false;
    bool Quitting = false;
    bool ShutDown = false;

    // --- hooks ---
    std::function<void(float)> PhysicsHook;
    std::function<void()> UiHook;
    std::function<void()> RenderHook;
    std::vector<std::function<void(const std::string&)>> SceneLoadedHooks;
    std::vector<std::function<void()>> ShutdownHooks;

    std::unique_ptr<Scheduler> Routines = std::make_unique<Scheduler>();
};

// The start-up hooks registered for the process.
std::vector<std::function<void()>>& StartupHooks();
