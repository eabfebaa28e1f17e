#pragma once
// Engine-internal access to the private state of scene objects, components and routine handles,
// and the guarded calls of component callbacks. Only the engine's own source files include this.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/routine.h"
#include "platform/scene.h"

struct RoutineAccess {
    static RoutineHandle Make(std::uint32_t slot, std::uint32_t id) {
        return RoutineHandle(slot, id);
    }
};

struct SceneAccess {
    // --- component state ---
    static std::vector<RoutineHandle>& Routines(Component& c) { return c.routines_; }
    static bool& Created(Component& c) { return c.created_; }
    static bool& EnableState(Component& c) { return c.enableState_; }
    static bool& Started(Component& c) { return c.started_; }
    static bool& StartQueued(Component& c) { return c.startQueued_; }
    static bool& DestroyPending(Component& c) { return c.destroyPending_; }
    static bool& Destroyed(Component& c) { return c.destroyed_; }
    static bool& EnabledFlag(Component& c) { return c.enabled_; }
    static const ComponentType*& Type(Component& c) { return c.type_; }
    static void SetOwner(Component& c, GameObject& o) { c.gameObject_ = &o; }
    static void EndLife(Object& o);

    // --- object state ---
    static GameObject* NewObject(std::string name) { return new GameObject(std::move(name)); }
    static bool& ActiveSelf(GameObject& o) { return o.activeSelf_; }
    static bool& ActiveInHierarchy(GameObject& o) { return o.activeInHierarchy_; }
    static bool& DestroyPending(GameObject& o) { return o.destroyPending_; }
    static bool& Destroyed(GameObject& o) { return o.destroyed_; }
    static int& SceneId(GameObject& o) { return o.sceneId_; }
    static std::uint64_t& Serial(GameObject& o) { return o.serial_; }
    static std::vector<std::unique_ptr<Component>>& ComponentList(GameObject& o) {
        return o.components_;
    }
    static Component* Attach(GameObject& o, std::unique_ptr<Component> c, const ComponentType& t) {
        return o.Attach(std::move(c), t);
    }
    static void SetLayerRaw(GameObject& o, int layer) { o.layer_ = layer; }

    // --- transform state ---
    static std::vector<Transform*>& Children(Transform& t) { return t.children_; }
    static Transform*& Parent(Transform& t) { return t.parent_; }
    static void MarkDirty(Transform& t) { t.MarkDirty(); }
    // An engine module that follows a transform sets its own record here (nullptr: none). From
    // then on every change of the transform's world pose (its own or an ancestor's) or of its
    // object's layer appends the transform once to EngineState::WatchedChanges; the module
    // drains that list, clearing WatchQueued, and reads each pose it takes from there.
    static void*& Watch(Transform& t) { return t.watch_; }
    static bool& WatchQueued(Transform& t) { return t.watchQueued_; }
    static void NoteWatchedChange(Transform& t);
    static void SetLocalRaw(Transform& t, Vector3 p, Quaternion r, Vector3 s) {
        t.localPosition_ = p;
        t.localRotation_ = r;
        t.localScale_ = s;
        t.MarkDirty();
    }
};

// Calls one callback of a component; an exception is logged with the component and object names
// and goes no further.
struct LifecycleAccess {
    using Callback = void (Component::*)();
    static void Call(Component& c, Callback callback, const char* name);
    static void Create(Component& c) { Call(c, &Component::OnCreate, "OnCreate"); }
    static void Enable(Component& c) { Call(c, &Component::OnEnable, "OnEnable"); }
    static void Start(Component& c) { Call(c, &Component::OnStart, "OnStart"); }
    static void FixedUpdate(Component& c) { Call(c, &Component::OnFixedUpdate, "OnFixedUpdate"); }
    static void Update(Component& c) { Call(c, &Component::OnUpdate, "OnUpdate"); }
    static void LateUpdate(Component& c) { Call(c, &Component::OnLateUpdate, "OnLateUpdate"); }
    static void Disable(Component& c) { Call(c, &Component::OnDisable, "OnDisable"); }
    static void Destroy(Component& c) { Call(c, &Component::OnDestroy, "OnDestroy"); }
    static void ApplicationQuit(Component& c) {
        Call(c, &Component::OnApplicationQuit, "OnApplicationQuit");
    }
    static void TriggerEntered(Component& c, Collider& other);
};
