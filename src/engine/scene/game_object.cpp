// Scene objects and components: the public operations of platform/scene.h.

#include <algorithm>
#include <string>
#include <utility>

#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/world.h"
#include "platform/log.h"
#include "platform/scene.h"

// ----- GameObject -----

GameObject::GameObject(std::string name) : name_(std::move(name)) {}

GameObject::~GameObject() = default;

// Makes a root object in the active scene. It is placed before its activation is refreshed,
// because being active depends on where it stands in the hierarchy.
GameObject* GameObject::Create(std::string name) {
    EngineState* state = CurrentState();
    if (!state) {
        Log::Error("GameObject::Create('" + name + "') without an engine");
        return nullptr;
    }
    GameObject& object = CreateObject(*state, std::move(name), state->ActiveSceneId);
    PlaceObject(*state, object, nullptr);
    RefreshActivation(*state, object);
    return &object;
}

namespace {
// Depth-first search that tests an object before its children and returns the first match. An
// inactive object ends the search of its branch, since nothing below it can be active in the
// hierarchy.
GameObject* FindActiveByName(GameObject& root, std::string_view name) {
    if (!root.ActiveInHierarchy())
        return nullptr;
    if (root.Name() == name)
        return &root;
    for (Transform* child : SceneAccess::Children(root.GetTransform())) {
        if (GameObject* found = FindActiveByName(child->GetGameObject(), name))
            return found;
    }
    return nullptr;
}

// Same walk and same pruning as FindActiveByName, but it goes on after a match, so `out` is in
// hierarchy order.
void CollectWithTag(GameObject& root, std::string_view tag, std::vector<GameObject*>& out) {
    if (!root.ActiveInHierarchy())
        return;
    if (root.CompareTag(tag))
        out.push_back(&root);
    for (Transform* child : SceneAccess::Children(root.GetTransform())) {
        CollectWithTag(child->GetGameObject(), tag, out);
    }
}
}  // namespace

// A plain name is searched for at any depth below all roots. With a slash, the first part must
// name a root and the rest is looked up from there.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    EngineState* state = CurrentState();
    if (!state)
        return nullptr;
    const std::size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos) {
        for (GameObject* root : state->Roots) {
            if (GameObject* found = FindActiveByName(*root, nameOrPath))
                return found;
        }
        return nullptr;
    }
    // "Level/Tower/Gun" splits into "Level" and "Tower/Gun". A leading slash gives an empty first
    // part, which matches only a root with an empty name.
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view rest = nameOrPath.substr(slash + 1);
    for (GameObject* root : state->Roots) {
        // Roots may share a name, so a miss below one of them moves on to the next instead of
        // ending the search.
        if (root->Name() != first || !root->ActiveInHierarchy())
            continue;
        Transform* found = root->GetTransform().Find(rest);
        // The root being active says nothing about the objects further down, so the result is
        // tested itself.
        if (found && found->GetGameObject().ActiveInHierarchy())
            return &found->GetGameObject();
    }
    return nullptr;
}

// Collects every match and returns the first in hierarchy order, so it costs as much as the full
// search.
GameObject* GameObject::FindWithTag(std::string_view tag) {
    std::vector<GameObject*> found = FindGameObjectsWithTag(tag);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    EngineState* state = CurrentState();
    if (!state)
        return found;
    for (GameObject* root : state->Roots)
        CollectWithTag(*root, tag, found);
    return found;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer " + std::to_string(layer) + " for '" + name_ + "' is outside 0..31");
        return;
    }
    // Setting the same layer again stops here, so only real changes are noted as watched changes.
    if (layer_ == layer)
        return;
    layer_ = layer;
    SceneAccess::NoteWatchedChange(transform_);
}

void GameObject::SetActive(bool active) {
    // A destroyed object still stores the flag, but its activation is no longer refreshed.
    if (destroyed_ || activeSelf_ == active) {
        activeSelf_ = active;
        return;
    }
    // Stored before the refresh, which is given just the object and must find the new flag on it.
    activeSelf_ = active;
    if (EngineState* state = CurrentState())
        RefreshActivation(*state, *this);
}

// Takes ownership of the component; the returned pointer is owned by the object. On an active
// object Create, and Enable if the component is enabled, run before this returns, while Start is
// only queued. On failure the component is freed with the parameter.
Component* GameObject::Attach(std::unique_ptr<Component> component, const ComponentType& type) {
    EngineState* state = CurrentState();
    if (!state) {
        Log::Error("AddComponent on '" + name_ + "' without an engine");
        return nullptr;
    }
    if (destroyed_) {
        Log::Error("AddComponent on destroyed object '" + name_ + "'");
        return nullptr;
    }
    Component& c = AttachQuietly(*state, *this, std::move(component), type);
    if (activeInHierarchy_) {
        // Set before the call, so code running inside Create already sees the component as
        // created.
        SceneAccess::Created(c) = true;
        LifecycleAccess::Create(c);
        // All conditions are tested after Create because that call may have deactivated the
        // object, or disabled, enabled or destroyed the component.
        if (activeInHierarchy_ && c.Enabled() && !SceneAccess::EnableState(c) &&
            !SceneAccess::Destroyed(c)) {
            SceneAccess::EnableState(c) = true;
            LifecycleAccess::Enable(c);
            // The two flags keep a component from being queued twice or started again when it is
            // disabled and enabled later.
            if (!SceneAccess::Started(c) && !SceneAccess::StartQueued(c)) {
                SceneAccess::StartQueued(c) = true;
                state->StartQueue.emplace_back(&c);
            }
        }
    }
    return &c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = FindComponentType(typeName);
    if (!type) {
        Log::Error("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    return Attach(type->Create(), *type);
}

// Returns the first component with exactly this type name, in list order; a base type's name does
// not find a derived component.
Component* GameObject::GetComponent(std::string_view typeName) const {
    for (const auto& c : components_) {
        if (c->TypeName() == typeName)
            return c.get();
    }
    return nullptr;
}

// ----- Component -----

Component::~Component() = default;

// Requires an attached component: gameObject_ is used without a test, as in the two methods below.
Transform& Component::GetTransform() const {
    return gameObject_->GetTransform();
}

const std::string& Component::Name() const {
    return gameObject_->Name();
}

bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

// Falls back to "Component" while no type is set, so error messages can always use it.
std::string_view Component::TypeName() const {
    return type_ ? std::string_view(type_->Name) : std::string_view("Component");
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy() && !destroyed_;
}

// Stores the flag first. On an inactive or destroyed object that is all that happens; otherwise
// the matching lifecycle calls run before this returns.
void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!gameObject_ || destroyed_ || !gameObject_->ActiveInHierarchy())
        return;
    EngineState* state = CurrentState();
    if (enabled) {
        // Create has to come before the first Enable, and created_ makes sure it runs once.
        if (!created_) {
            created_ = true;
            LifecycleAccess::Create(*this);
        }
        // Tested again because Create may call SetEnabled(false). That inner call finds
        // enableState_ false and does nothing more, and this test then skips Enable.
        if (enabled_ && !enableState_ && gameObject_->ActiveInHierarchy()) {
            enableState_ = true;
            LifecycleAccess::Enable(*this);
            if (state && !started_ && !startQueued_) {
                startQueued_ = true;
                state->StartQueue.emplace_back(this);
            }
        }
    } else if (enableState_) {
        // Disable runs only if Enable ran before, so the two calls stay paired. The flag is
        // cleared first, so a nested call cannot run Disable twice.
        enableState_ = false;
        LifecycleAccess::Disable(*this);
    }
}

// Returns an empty handle when nothing was started. Only the object has to be active; a disabled
// component can still start routines.
RoutineHandle Component::StartRoutine(Routine routine) {
    if (!routine)
        return {};
    Engine* engine = Engine::Current();
    if (!engine) {
        Log::Error("StartRoutine without an engine");
        return {};
    }
    if (!gameObject_ || destroyed_ || SceneAccess::Destroyed(*gameObject_))
        return {};
    if (!gameObject_->ActiveInHierarchy()) {
        Log::Error("Routine could not be started on " + std::string(TypeName()) + " of '" +
                   (gameObject_ ? gameObject_->Name() : std::string("?")) +
                   "': the object is inactive");
        return {};
    }
    // Release hands the coroutine over to the scheduler. The false marks it as an ordinary
    // routine, where the Invoke methods pass true.
    return engine->Routines().Start(routine.Release(), *this, false);
}

void Component::StopRoutine(RoutineHandle handle) {
    Engine* engine = Engine::Current();
    // A handle that belongs to another component is ignored without a message.
    if (!engine || engine->Routines().OwnerOf(handle) != this)
        return;
    engine->Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    // Works on a copy so that the loop stays valid if Stop takes handles out of routines_. Delayed
    // calls are skipped; CancelInvoke ends those.
    std::vector<RoutineHandle> handles = routines_;
    for (const RoutineHandle& h : handles) {
        if (!engine->Routines().IsInvoke(h))
            engine->Routines().Stop(h);
    }
}

namespace {
// Coroutine behind all Invoke variants. The parameters are taken by value because it goes on
// running after the caller has returned, and the coroutine keeps its own copies.
Routine InvokeLater(std::function<void()> call, float delaySeconds, float repeatSeconds) {
    co_await WaitForSeconds(delaySeconds);
    for (;;) {
        call();
        // Tested after the call, so the call happens at least once. A delay of 2 and a repeat of
        // 0.5 waits 2 s, calls, then waits 0.5 s before each further call; a repeat of 0 ends
        // after the first.
        if (repeatSeconds <= 0)
            co_return;
        co_await WaitForSeconds(repeatSeconds);
    }
}
}  // namespace

void Component::Invoke(std::function<void()> call, float delaySeconds) {
    Engine* engine = Engine::Current();
    if (!engine || !call)
        return;
    if (!gameObject_ || destroyed_ || !gameObject_->ActiveInHierarchy()) {
        Log::Error("Invoke on " + std::string(TypeName()) + " of an inactive object ignored");
        return;
    }
    // The 0 asks for a single call. The true marks the routine as a delayed call, so
    // StopAllRoutines leaves it alone and CancelInvoke finds it.
    engine->Routines().Start(InvokeLater(std::move(call), delaySeconds, 0).Release(), *this, true);
}

void Component::InvokeRepeating(std::function<void()> call, float delaySeconds,
                                float repeatSeconds) {
    Engine* engine = Engine::Current();
    if (!engine || !call)
        return;
    // InvokeLater would take 0 or less as "call once", so such an interval is refused instead of
    // silently not repeating.
    if (repeatSeconds <= 0) {
        Log::Error("InvokeRepeating needs a repeat interval above 0");
        return;
    }
    if (!gameObject_ || destroyed_ || !gameObject_->ActiveInHierarchy()) {
        Log::Error("InvokeRepeating on " + std::string(TypeName()) +
                   " of an inactive object ignored");
        return;
    }
    engine->Routines().Start(InvokeLater(std::move(call), delaySeconds, repeatSeconds).Release(),
                             *this, true);
}

void Component::Invoke(std::string_view operation, std::function<void()> call, float delaySeconds) {
    Engine* engine = Engine::Current();
    if (!engine || !call)
        return;
    if (!gameObject_ || destroyed_ || !gameObject_->ActiveInHierarchy()) {
        Log::Error("Invoke of " + std::string(operation) + " on " + std::string(TypeName()) +
                   " of an inactive object ignored");
        return;
    }
    // The name is copied into a string, since the view may not last until the call is due.
    // IsInvoking and CancelInvoke look the call up by it.
    engine->Routines().Start(InvokeLater(std::move(call), delaySeconds, 0).Release(), *this, true,
                             std::string(operation));
}

bool Component::IsInvoking(std::string_view operation) const {
    Engine* engine = Engine::Current();
    if (!engine)
        return false;
    for (const RoutineHandle& h : routines_) {
        if (engine->Routines().IsInvokeNamed(h, operation))
            return true;
    }
    return false;
}

void Component::CancelInvoke(std::string_view operation) {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    // Copied as in StopAllRoutines. Every pending call with this name is stopped, not just the
    // first.
    std::vector<RoutineHandle> handles = routines_;
    for (const RoutineHandle& h : handles) {
        if (engine->Routines().IsInvokeNamed(h, operation))
            engine->Routines().Stop(h);
    }
}

// Ends all delayed calls, named or not, and leaves ordinary routines running: the exact complement
// of StopAllRoutines.
void Component::CancelInvoke() {
    Engine* engine = Engine::Current();
    if (!engine)
        return;
    std::vector<RoutineHandle> handles = routines_;
    for (const RoutineHandle& h : handles) {
        if (engine->Routines().IsInvoke(h))
            engine->Routines().Stop(h);
    }
}

bool Component::IsInvoking() const {
    Engine* engine = Engine::Current();
    if (!engine)
        return false;
    for (const RoutineHandle& h : routines_) {
        if (engine->Routines().IsInvoke(h))
            return true;
    }
    return false;
}

// ----- copies, destruction, persistence, lookups -----

GameObject* scene_detail::Instantiate(const GameObject* original, const Vector3* position,
                                      const Quaternion* rotation, Transform* parent,
                                      bool worldPositionStays) {
    // The order below matters: clone, place under the parent, set the pose, and only then refresh
    // activation, so that lifecycle calls made by the refresh find the copy in its final place.
    EngineState* state = CurrentState();
    if (!state) {
        Log::Error("Instantiate without an engine");
        return nullptr;
    }
    if (!original || !original->IsAlive()) {
        Log::Error("Instantiate: the object to copy is missing (null or destroyed)");
        return nullptr;
    }
    // A destroyed parent counts as none, and the copy becomes a root in the active scene.
    if (parent && !parent->IsAlive())
        parent = nullptr;
    const int sceneId =
        parent ? SceneAccess::SceneId(parent->GetGameObject()) : state->ActiveSceneId;
    const Vector3 worldPosition = original->GetTransform().Position();
    const Quaternion worldRotation = original->GetTransform().Rotation();
    GameObject& copy = CloneHierarchy(*state, *original, sceneId);
    PlaceObject(*state, copy, parent);
    Transform& t = copy.GetTransform();
    // `position` and `rotation` come as a pair: when the first is given, the second is
    // dereferenced without a test.
    if (position) {
        t.SetPositionAndRotation(*position, *rotation);
    } else if (!parent || worldPositionStays) {
        // Keeps the world pose of the original. An original at local (1, 0, 0) under an unrotated,
        // unscaled parent at (5, 0, 0) yields a root copy at (6, 0, 0). With a parent and
        // worldPositionStays false, no pose is set here.
        t.SetPositionAndRotation(worldPosition, worldRotation);
    }
    RefreshActivation(*state, copy);
    return &copy;
}

Component* scene_detail::CopyCounterpart(const GameObject& copy, const GameObject& original,
                                         const Component& originalComponent) {
    // Finds the counterpart by position among the live components, so the copy must list the same
    // ones in the same order. If the first of three originals is destroyed, the third has index 1
    // and maps to the copy's second component. An index past the end gives nullptr.
    std::size_t index = 0;
    for (const auto& c : original.Components()) {
        if (SceneAccess::Destroyed(*c))
            continue;
        if (c.get() == &originalComponent)
            break;
        ++index;
    }
    const auto& list = copy.Components();
    return index < list.size() ? list[index].get() : nullptr;
}

// Only queues the destruction; nothing is freed here, so the pointer can still be used when this
// returns.
void scene_detail::Destroy(Object* target, float delaySeconds) {
    if (!target || !target->IsAlive())
        return;
    EngineState* state = CurrentState();
    if (!state)
        return;
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        if (object->IsTemplate()) {
            Log::Error("Destroy: '" + object->Name() + "' is a template and cannot be destroyed");
            return;
        }
        // Marked as pending at once only without a delay; with a delay the object stays unmarked
        // for now.
        if (delaySeconds <= 0)
            SceneAccess::DestroyPending(*object) = true;
        // The due time is in engine time and negative delays count as 0: at time 10, a delay of
        // 2.5 gives 12.5 and a delay of -1 gives 10. The last value tells objects (true) from
        // components (false).
        state->DestroyQueue.push_back(
            {target, target->LifeToken(), state->Time + std::max(0.0, double(delaySeconds)), true});
    } else if (auto* component = dynamic_cast<Component*>(target)) {
        if (delaySeconds <= 0)
            SceneAccess::DestroyPending(*component) = true;
        state->DestroyQueue.push_back({target, target->LifeToken(),
                                       state->Time + std::max(0.0, double(delaySeconds)), false});
    }
}

void MarkPersistent(GameObject& root) {
    EngineState* state = CurrentState();
    if (!state || root.IsTemplate())
        return;
    if (root.GetTransform().Parent()) {
        Log::Warning("MarkPersistent only works on root objects; '" + root.Name() + "' is a child");
        return;
    }
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Scene id 0 stands for persistent and is set on the whole subtree, because each object
    // carries its own id; Instantiate, for example, reads it from whichever object is the parent.
    for (GameObject* o : subtree)
        SceneAccess::SceneId(*o) = 0;
}

std::vector<Component*> scene_detail::AllComponents(bool includeInactive) {
    std::vector<Component*> found;
    EngineState* state = CurrentState();
    if (!state)
        return found;
    found.reserve(state->Components.size());
    for (Component* c : state->Components) {
        // The engine's list can hold empty slots and destroyed components, so both are skipped.
        if (!c || SceneAccess::Destroyed(*c))
            continue;
        // Looks at the object alone: a disabled component on an active object is still returned.
        if (!includeInactive && !c->GetGameObject().ActiveInHierarchy())
            continue;
        found.push_back(c);
    }
    return found;
}

// ----- engine-side helpers (engine/scene/lifecycle.h) -----

void DeliverTriggerEntered(GameObject& receiver, Collider& other) {
    if (!receiver.IsAlive() || !receiver.ActiveInHierarchy())
        return;
    auto& list = SceneAccess::ComponentList(receiver);
    // Goes by index and reads the size each time, because a callback may add components and so
    // move the list's storage. Components added that way are reached as well if they have been
    // created.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component& c = *list[i];
        if (!SceneAccess::Created(c) || SceneAccess::Destroyed(c))
            continue;
        LifecycleAccess::TriggerEntered(c, other);
        // A callback may deactivate the receiver, and the remaining components are then not told.
        if (!receiver.ActiveInHierarchy())
            return;
    }
}

std::vector<GameObject*> SceneRoots() {
    EngineState* state = CurrentState();
    if (!state)
        return {};
    // Two passes put scene roots before persistent ones and keep the order within each group:
    // scene ids 0, 1, 0, 2 come out as 1, 2, 0, 0.
    std::vector<GameObject*> roots;
    for (GameObject* r : state->Roots) {
        if (SceneAccess::SceneId(*r) != 0)
            roots.push_back(r);
    }
    for (GameObject* r : state->Roots) {
        if (SceneAccess::SceneId(*r) == 0)
            roots.push_back(r);
    }
    return roots;
}

// Visits an object before its children. Returning false skips what is below that object, but its
// siblings are still visited.
void VisitHierarchy(GameObject& root, const std::function<bool(GameObject&)>& visit) {
    if (!visit(root))
        return;
    // A copy, so `visit` may add or move children during the walk. The children listed here must
    // stay alive until they have been visited.
    std::vector<Transform*> children = SceneAccess::Children(root.GetTransform());
    for (Transform* child : children)
        VisitHierarchy(child->GetGameObject(), visit);
}

// Builds the path from the object upwards: "Gun", "Tower/Gun", "Level/Tower/Gun". A root gives
// just its name. Siblings with equal names give equal paths, so it is no unique key.
std::string HierarchyPath(const GameObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) {
        path = t->GetGameObject().Name() + "/" + path;
    }
    return path;
}
