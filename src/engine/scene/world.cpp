/*
 * Runs the life of scene objects and their components, from creation through activation and start
 * to destruction and cloning. CreateObject gives EngineState ownership, AttachQuietly adds
 * components without callbacks, PlaceObject links the object into the hierarchy, and
 * RefreshActivation then works out whether it is live and fires the Create, Enable or Disable
 * callbacks. Enabled components wait in StartQueue until RunStartPass. Destruction gathers owners
 * in a Graveyard so that memory outlasts the callbacks and the list clean-up of its batch.
 * Callbacks can change the scene while a walk is running, so state flags are set before the
 * callbacks they guard.
 */
#include "engine/scene/world.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/scene/engine.h"
#include "engine/scene/field_json.h"
#include "platform/log.h"

class ObjectLifeAccess {
public:
    static void End(Object& object) { object.EndLife(); }
};

void SceneAccess::EndLife(Object& o) {
    ObjectLifeAccess::End(o);
}

// Contains exceptions so that one failing component does not stop the walk over the others.
// Callers set their state flag first, so a callback that throws still counts as run and is not
// retried.
void LifecycleAccess::Call(Component& c, Callback callback, const char* name) {
    try {
        (c.*callback)();
    } catch (const std::exception& error) {
        Log::Error(std::string(c.TypeName()) + "." + name + " on '" + c.Name() +
                   "' failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(c.TypeName()) + "." + name + " on '" + c.Name() +
                   "' failed with an unknown exception");
    }
}

void LifecycleAccess::TriggerEntered(Component& c, Collider& other) {
    try {
        c.OnTriggerEntered(other);
    } catch (const std::exception& error) {
        Log::Error(std::string(c.TypeName()) + ".OnTriggerEntered on '" + c.Name() +
                   "' failed: " + error.what());
    } catch (...) {
        Log::Error(std::string(c.TypeName()) + ".OnTriggerEntered on '" + c.Name() +
                   "' failed with an unknown exception");
    }
}

EngineState* CurrentState() {
    Engine* engine = Engine::Current();
    return engine ? &engine->State() : nullptr;
}

// The object is owned by Objects but has no parent and is absent from Roots until PlaceObject
// links it. Serial numbers rise with creation, which gives DestroyAllObjects a stable order.
GameObject& CreateObject(EngineState& state, std::string name, int sceneId) {
    std::unique_ptr<GameObject> owned(SceneAccess::NewObject(std::move(name)));
    GameObject& object = *owned;
    SceneAccess::SceneId(object) = sceneId;
    SceneAccess::Serial(object) = state.NextSerial++;
    state.Objects.emplace(&object, std::move(owned));
    return object;
}

namespace {
void SetSceneRecursive(GameObject& object, int sceneId) {
    SceneAccess::SceneId(object) = sceneId;
    for (Transform* child : SceneAccess::Children(object.GetTransform())) {
        SetSceneRecursive(child->GetGameObject(), sceneId);
    }
}

bool InScene(const GameObject& object) {
    return !object.IsTemplate();
}

// Start runs once in a component's life, and StartQueued keeps a component that is disabled and
// enabled again before the pass from being queued twice.
void QueueStart(EngineState& state, Component& c) {
    if (SceneAccess::Started(c) || SceneAccess::StartQueued(c))
        return;
    SceneAccess::StartQueued(c) = true;
    state.StartQueue.emplace_back(&c);
}

void Activate(EngineState& state, GameObject& root) {
    // Flags first, for the whole part of the subtree that becomes active, then the callbacks in
    // pre-order; a callback that deactivates something ahead stops the walk there.
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveSelf() || o->ActiveInHierarchy() || SceneAccess::Destroyed(*o))
            continue;
        SceneAccess::ActiveInHierarchy(*o) = true;
        order.push_back(o);
        const auto& children = SceneAccess::Children(o->GetTransform());
        // The stack reverses order, so children go on last to first: for A, B the pushes are B, A
        // and A is popped first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->GetGameObject());
        }
    }
    for (GameObject* o : order) {
        auto& list = SceneAccess::ComponentList(*o);
        // Indexed because a callback may add components and reallocate the list; new ones are
        // picked up by this same loop. The reference c survives that, as the list holds pointers
        // to separately allocated components.
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!o->ActiveInHierarchy())
                break;
            Component& c = *list[i];
            if (SceneAccess::Destroyed(c))
                continue;
            // Create runs once, at the first activation, even for a disabled component; Enable
            // waits for the enabled flag.
            if (!SceneAccess::Created(c)) {
                SceneAccess::Created(c) = true;
                LifecycleAccess::Create(c);
            }
            // Everything is checked again because Create may have deactivated the object, disabled
            // or destroyed the component, or already enabled it through a nested call.
            if (o->ActiveInHierarchy() && c.Enabled() && !SceneAccess::EnableState(c) &&
                !SceneAccess::Destroyed(c)) {
                SceneAccess::EnableState(c) = true;
                LifecycleAccess::Enable(c);
                QueueStart(state, c);
            }
        }
    }
}

void StopRoutinesOf(EngineState& state, Component& c) {
    std::vector<RoutineHandle> handles = SceneAccess::Routines(c);
    for (const RoutineHandle& h : handles)
        state.Routines->Stop(h);
}

// Clears the flags of the whole active subtree before the first Disable, so a callback that looks
// at a child already sees it inactive. Routines are stopped for disabled components too, since
// that step does not depend on the enable state.
void Deactivate(EngineState& state, GameObject& root) {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->ActiveInHierarchy())
            continue;
        SceneAccess::ActiveInHierarchy(*o) = false;
        order.push_back(o);
        const auto& children = SceneAccess::Children(o->GetTransform());
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            stack.push_back(&(*it)->GetGameObject());
        }
    }
    for (GameObject* o : order) {
        auto& list = SceneAccess::ComponentList(*o);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component& c = *list[i];
            if (SceneAccess::EnableState(c)) {
                SceneAccess::EnableState(c) = false;
                LifecycleAccess::Disable(c);
            }
            StopRoutinesOf(state, c);
        }
    }
}
}  // namespace

// Links only: the caller must first remove the object from its old parent or from Roots, as
// SetParent does through Detach, or it would be listed twice. The object goes last among its
// siblings and its subtree takes the parent's scene id, while a new root keeps its own.
void PlaceObject(EngineState& state, GameObject& object, Transform* parent) {
    Transform& t = object.GetTransform();
    if (parent) {
        SceneAccess::Parent(t) = parent;
        SceneAccess::Children(*parent).push_back(&t);
        SetSceneRecursive(object, SceneAccess::SceneId(parent->GetGameObject()));
    } else {
        SceneAccess::Parent(t) = nullptr;
        if (InScene(object))
            state.Roots.push_back(&object);
    }
    SceneAccess::MarkDirty(t);
}

// Runs no callbacks; Create and Enable come from a later activation. Template components stay out
// of the state's lists, and the type's Callbacks bits decide which update lists a scene component
// joins.
Component& AttachQuietly(EngineState& state, GameObject& object,
                         std::unique_ptr<Component> component, const ComponentType& type) {
    Component& c = *component;
    SceneAccess::SetOwner(c, object);
    SceneAccess::Type(c) = &type;
    SceneAccess::ComponentList(object).push_back(std::move(component));
    if (InScene(object)) {
        state.Components.push_back(&c);
        if (type.Callbacks & scene_detail::FixedUpdateCallback)
            state.FixedUpdaters.push_back(&c);
        if (type.Callbacks & scene_detail::UpdateCallback)
            state.Updaters.push_back(&c);
        if (type.Callbacks & scene_detail::LateUpdateCallback)
            state.LateUpdaters.push_back(&c);
    }
    return c;
}

// An object is live when its own flag is set and its parent is live; a root counts as having a
// live parent, and a template is never made live. Calling this when nothing changed has no effect.
void RefreshActivation(EngineState& state, GameObject& object) {
    if (SceneAccess::Destroyed(object))
        return;
    const Transform* parent = object.GetTransform().Parent();
    const bool parentActive = parent ? parent->GetGameObject().ActiveInHierarchy() : true;
    const bool shouldBeActive = object.ActiveSelf() && parentActive && InScene(object);
    if (shouldBeActive && !object.ActiveInHierarchy()) {
        Activate(state, object);
    } else if (!shouldBeActive && object.ActiveInHierarchy()) {
        Deactivate(state, object);
    }
}

void RunStartPass(EngineState& state) {
    // Starts run in the order components were enabled; starts that enable further components
    // (instantiating, activating) extend this same pass.
    for (std::size_t i = 0; i < state.StartQueue.size(); ++i) {
        Component* c = state.StartQueue[i].Get();
        if (!c)
            continue;
        // Cleared before the checks, so a component skipped here because it is disabled can be
        // queued again by its next enable.
        SceneAccess::StartQueued(*c) = false;
        if (SceneAccess::Started(*c) || !SceneAccess::EnableState(*c))
            continue;
        if (SceneAccess::DestroyPending(*c) || SceneAccess::DestroyPending(c->GetGameObject())) {
            continue;
        }
        SceneAccess::Started(*c) = true;
        LifecycleAccess::Start(*c);
    }
    state.StartQueue.clear();
}

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : SceneAccess::Children(root.GetTransform())) {
        CollectSubtree(child->GetGameObject(), out);
    }
}

namespace {
// Objects and components whose memory is released at the end of the current destruction batch.
struct Graveyard {
    // Members are destroyed in reverse order, so separately removed components go before the
    // objects. Each function that owns a graveyard compacts the component lists before returning,
    // which keeps the pointers in those lists readable until then.
    std::vector<std::unique_ptr<GameObject>> Objects;
    std::vector<std::unique_ptr<Component>> Components;
};

void Unlink(EngineState& state, GameObject& object) {
    Transform& t = object.GetTransform();
    if (Transform* parent = t.Parent()) {
        std::erase(SceneAccess::Children(*parent), &t);
        SceneAccess::Parent(t) = nullptr;
    } else {
        std::erase(state.Roots, &object);
    }
}

// The list is compacted (by the destroyed flag) before the batch's memory is released.
void DropFromComponentList(EngineState& state, Component&) {
    state.ComponentsHaveHoles = true;
}

void DestroyObjectNow(EngineState& state, GameObject& object, Graveyard& graveyard) {
    if (SceneAccess::Destroyed(object))
        return;
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (GameObject* o : subtree)
        SceneAccess::DestroyPending(*o) = true;
    // Disable everything first (parent before children), then destroy.
    for (GameObject* o : subtree) {
        auto& list = SceneAccess::ComponentList(*o);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component& c = *list[i];
            if (SceneAccess::EnableState(c)) {
                SceneAccess::EnableState(c) = false;
                LifecycleAccess::Disable(c);
            }
        }
    }
    for (GameObject* o : subtree)
        SceneAccess::ActiveInHierarchy(*o) = false;
    for (GameObject* o : subtree) {
        SceneAccess::Destroyed(*o) = true;
        auto& list = SceneAccess::ComponentList(*o);
        for (std::size_t i = 0; i < list.size(); ++i) {
            Component& c = *list[i];
            if (SceneAccess::Destroyed(c))
                continue;
            SceneAccess::Destroyed(c) = true;
            StopRoutinesOf(state, c);
            if (SceneAccess::Created(c))
                LifecycleAccess::Destroy(c);
            // A second stop catches routines the Destroy callback started.
            StopRoutinesOf(state, c);
        }
    }
    Unlink(state, object);
    for (GameObject* o : subtree) {
        for (auto& c : SceneAccess::ComponentList(*o)) {
            DropFromComponentList(state, *c);
            SceneAccess::EndLife(*c);
        }
        SceneAccess::EndLife(o->GetTransform());
        SceneAccess::EndLife(*o);
        auto found = state.Objects.find(o);
        if (found != state.Objects.end()) {
            // Ownership moves to the graveyard before the map entry is erased, because erasing an
            // owning entry would free the object while this loop and its callers still hold
            // pointers to it.
            graveyard.Objects.push_back(std::move(found->second));
            state.Objects.erase(found);
        }
    }
}

// Follows the order used for whole objects: Disable, the destroyed flag, routines, Destroy,
// routines again. The component leaves its owner's list last, so the callbacks still find it
// attached.
void DestroyComponentNow(EngineState& state, Component& c, Graveyard& graveyard) {
    if (SceneAccess::Destroyed(c))
        return;
    if (SceneAccess::EnableState(c)) {
        SceneAccess::EnableState(c) = false;
        LifecycleAccess::Disable(c);
    }
    SceneAccess::Destroyed(c) = true;
    StopRoutinesOf(state, c);
    if (SceneAccess::Created(c))
        LifecycleAccess::Destroy(c);
    StopRoutinesOf(state, c);
    DropFromComponentList(state, c);
    SceneAccess::EndLife(c);
    auto& list = SceneAccess::ComponentList(c.GetGameObject());
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &c) {
            graveyard.Components.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void CompactComponents(EngineState& state) {
    if (!state.ComponentsHaveHoles)
        return;
    auto gone = [](Component* c) { return c == nullptr || SceneAccess::Destroyed(*c); };
    std::erase_if(state.Components, gone);
    std::erase_if(state.FixedUpdaters, gone);
    std::erase_if(state.Updaters, gone);
    std::erase_if(state.LateUpdaters, gone);
    state.ComponentsHaveHoles = false;
}
}  // namespace

// With everything set, due times are ignored; otherwise at Time 5 a request due at 5 runs and one
// due at 5.5 waits. Requests still queued after 64 rounds stay for the next call, which bounds a
// chain of callbacks that keep asking for more.
void ProcessDestroys(EngineState& state, bool everything) {
    if (state.DestroyQueue.empty())
        return;
    Graveyard graveyard;
    // OnDestroy may ask for more destructions; they are handled in this same pass when due.
    for (int round = 0; round < 64 && !state.DestroyQueue.empty(); ++round) {
        std::vector<DestroyRequest> due;
        std::vector<DestroyRequest> later;
        for (DestroyRequest& request : state.DestroyQueue) {
            if (everything || request.DueTime <= state.Time) {
                due.push_back(std::move(request));
            } else {
                later.push_back(std::move(request));
            }
        }
        // Put back before any destruction runs, so that requests added by callbacks are not
        // overwritten and the next round finds them.
        state.DestroyQueue = std::move(later);
        if (due.empty())
            break;
        for (const DestroyRequest& request : due) {
            // A target queued twice, or queued along with its parent, may be gone by now, so its
            // life is checked before the raw pointer is used.
            if (request.Life.expired())
                continue;
            if (request.IsObject) {
                DestroyObjectNow(state, *static_cast<GameObject*>(request.Target), graveyard);
            } else {
                DestroyComponentNow(state, *static_cast<Component*>(request.Target), graveyard);
            }
        }
    }
    CompactComponents(state);
}

// Bypasses the queue. The memory is released on return, so the caller must not use object
// afterwards.
void DestroyImmediately(EngineState& state, GameObject& object) {
    Graveyard graveyard;
    DestroyObjectNow(state, object, graveyard);
    CompactComponents(state);
}

void DestroySceneObjects(EngineState& state) {
    Graveyard graveyard;
    // A copy, because Unlink erases from Roots during the loop. Roots with scene id 0 are kept,
    // along with their children.
    std::vector<GameObject*> roots = state.Roots;
    for (GameObject* root : roots) {
        if (SceneAccess::SceneId(*root) != 0)
            DestroyObjectNow(state, *root, graveyard);
    }
    std::erase_if(state.DestroyQueue, [](const DestroyRequest& r) { return r.Life.expired(); });
    CompactComponents(state);
}

void DestroyAllObjects(EngineState& state) {
    Graveyard graveyard;
    std::vector<GameObject*> roots = state.Roots;
    for (GameObject* root : roots)
        DestroyObjectNow(state, *root, graveyard);
    // Templates and anything never placed.
    std::vector<GameObject*> rest;
    // Gathered first, since DestroyObjectNow erases from Objects and would disturb this loop.
    // Sorting by serial then gives creation order, which a map keyed by address does not.
    for (auto& [raw, owned] : state.Objects) {
        if (!raw->GetTransform().Parent())
            rest.push_back(raw);
    }
    std::sort(rest.begin(), rest.end(), [](GameObject* a, GameObject* b) {
        return SceneAccess::Serial(*a) < SceneAccess::Serial(*b);
    });
    for (GameObject* root : rest)
        DestroyObjectNow(state, *root, graveyard);
    state.Templates.clear();
    state.DestroyQueue.clear();
    CompactComponents(state);
}

namespace {
struct ClonePair {
    const Component* Original;
    Component* Copy;
};

// Copies the tree and the component shells in pre-order, with no activation. The active and
// enabled flags are written directly through SceneAccess, so no copy comes alive before its fields
// are filled in.
GameObject& CloneNode(EngineState& state, const GameObject& original, int sceneId,
                      Transform* parent, std::unordered_map<const Object*, Object*>& remap,
                      std::vector<ClonePair>& pairs) {
    GameObject& copy = CreateObject(state, original.Name(), sceneId);
    copy.SetTag(original.Tag());
    SceneAccess::SetLayerRaw(copy, original.Layer());
    SceneAccess::ActiveSelf(copy) = original.ActiveSelf();
    const Transform& from = original.GetTransform();
    SceneAccess::SetLocalRaw(copy.GetTransform(), from.LocalPosition(), from.LocalRotation(),
                             from.LocalScale());
    if (parent)
        PlaceObject(state, copy, parent);
    remap[&original] = &copy;
    remap[&original.GetTransform()] = &copy.GetTransform();
    for (const auto& c : original.Components()) {
        if (SceneAccess::Destroyed(*c))
            continue;
        const ComponentType& type = ComponentTypeOf(*c);
        Component& made = AttachQuietly(state, copy, type.Create(), type);
        SceneAccess::EnabledFlag(made) = c->Enabled();
        remap[c.get()] = &made;
        pairs.push_back({c.get(), &made});
    }
    for (const Transform* child : SceneAccess::Children(const_cast<Transform&>(from))) {
        CloneNode(state, child->GetGameObject(), sceneId, &copy.GetTransform(), remap, pairs);
    }
    return copy;
}
}  // namespace

// Fields are copied in a second pass, when remap is complete. If a component on the root refers to
// a child, that child's copy does not exist while the root is being cloned, so a single pass could
// not redirect the reference. The top copy has no parent and is not in Roots, so the caller still
// has to place and activate it.
GameObject& CloneHierarchy(EngineState& state, const GameObject& original, int sceneId) {
    std::unordered_map<const Object*, Object*> remap;
    std::vector<ClonePair> pairs;
    GameObject& copy = CloneNode(state, original, sceneId, nullptr, remap, pairs);
    for (const ClonePair& pair : pairs) {
        CopyFields(const_cast<Component&>(*pair.Original), *pair.Copy, remap);
    }
    return copy;
}
