#pragma once
// Scene objects, their transforms and components, and scenes.
//
// Ownership: the engine owns every scene object and component. Game code refers to them through
// Ref<T> (platform/object.h) across frames; a raw pointer or reference is only good for the current
// callback. Destruction is deferred: Destroy() marks, and the object goes away at the next
// processing point (after the fixed step, after the routines phase, after late update, after the
// end of frame), with disable and destroy callbacks, parent before children.
//
// Lifecycle of a component (callbacks are never called by game code):
//   OnCreate   once, when its object first becomes active in the hierarchy, even if the component
//   is
//              disabled; at scene load, inside Instantiate / AddComponent, or on first activation
//   OnEnable   each time it becomes enabled and active in the hierarchy (right after OnCreate)
//   OnStart    once, at the next start pass after create and enable, before its first update;
//              postponed while it is disabled or its object inactive; never when it is destroyed
//              in the frame of its creation
//   OnFixedUpdate / OnUpdate / OnLateUpdate   each fixed step / frame, while enabled and active,
//              after OnStart; the engine visits only components whose type overrides them
//   OnDisable  each time it stops being enabled and active, and before OnDestroy
//   OnDestroy  once, when it is actually destroyed, if OnCreate had run
// Create and enable are paired per component, objects in hierarchy pre-order, components in the
// order they were added. Within one phase components run in creation order.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/event.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"

class Collider;  // defined by the physics module (platform/physics.h)
class Component;
class GameObject;
class Transform;
namespace scene_detail {
template <class T>
struct CallbackProbe;
}  // namespace scene_detail

// The space a rotation or translation is given in.
enum class Space { Self, World };

// Position, rotation and scale of a scene object relative to its parent, and the hierarchy.
// Roots have no parent: for them local values are world values. World values are cached and
// recomputed only after a change above or at the object.
class Transform final : public Object {
public:
    GameObject& GetGameObject() const { return *gameObject_; }

    // --- local state (relative to the parent) ---
    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 position);
    Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion rotation);
    Vector3 LocalEulerAngles() const;  // read back from the local rotation, each in [0, 360)
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 scale);
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation);

    // --- world state ---
    Vector3 Position() const;
    void SetPosition(Vector3 position);  // localPosition = parent.InverseTransformPoint(position)
    Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);  // localRotation = Inverse(parent.rotation) * rotation
    Vector3 EulerAngles() const;            // read back from the world rotation, each in [0, 360)
    void SetEulerAngles(Vector3 degrees);
    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    Vector3 LossyScale() const;  // the world scale as far as a vector can hold it (no shear)

    Vector3 Forward() const;           // rotation * (0,0,1)
    Vector3 Right() const;             // rotation * (1,0,0)
    Vector3 Up() const;                // rotation * (0,1,0)
    void SetForward(Vector3 forward);  // rotation = LookRotation(forward, up (0,1,0))
    void SetRight(Vector3 right);      // rotation = FromToRotation((1,0,0), right)
    void SetUp(Vector3 up);            // rotation = FromToRotation((0,1,0), up)

    // --- conversions ---
    Vector3 TransformPoint(
        Vector3 point) const;  // local point to world (position, rotation, scale)
    Vector3 InverseTransformPoint(Vector3 point) const;
    Vector3 TransformDirection(Vector3 direction) const;  // rotation only; length kept
    Vector3 InverseTransformDirection(Vector3 direction) const;
    Vector3 TransformVector(Vector3 vector) const;  // rotation and scale, no position
    Vector3 InverseTransformVector(Vector3 vector) const;
    glm::mat4 LocalToWorldMatrix() const;  // column vectors: world = M * (local, 1)
    glm::mat4 WorldToLocalMatrix() const;

    // --- moving ---
    void Translate(Vector3 translation,
                   Space space = Space::Self);  // Self: along local axes, unscaled
    void Translate(Vector3 translation, const Transform& relativeTo);
    void Rotate(Vector3 eulerDegrees, Space space = Space::Self);
    void Rotate(float xDegrees, float yDegrees, float zDegrees, Space space = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space space = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);  // world point and axis
    // Turns the forward axis toward `target`; unchanged when target is the position itself.
    void LookAt(Vector3 target, Vector3 worldUp = Vec3::Up);
    void LookAt(const Transform& target, Vector3 worldUp = Vec3::Up);

    // --- hierarchy ---
    Transform* Parent() const { return parent_; }
    // Moves this object under `parent` (nullptr: a root of its scene). keepWorld keeps the world
    // position, rotation and, as far as possible, scale; otherwise the local values are kept.
    // Refused (logged) when `parent` is this object or one of its descendants.
    void SetParent(Transform* parent, bool keepWorld = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr (logged) when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling();
    void SetAsLastSibling();
    Transform& Root();
    bool IsChildOf(const Transform& ancestor) const;  // true for itself too
    // A direct child by name ("Child") or a path of child names ("Child/Grandchild"), active or
    // not; nullptr if none.
    Transform* Find(std::string_view nameOrPath) const;
    void DetachChildren();

    // A counter that changes whenever this transform's world pose may have changed (own or an
    // ancestor's change). The physics module compares it to detect moves made by game code.
    std::uint64_t WorldVersion() const { return version_; }

    // Component lookups on this transform's object.
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend struct SceneAccess;
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}
    void MarkDirty();
    void UpdateWorld() const;
    void Detach();

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable bool dirty_ = true;
    mutable glm::mat4 localToWorld_{1.0f};
    mutable Quaternion worldRotation_{1, 0, 0, 0};
    std::uint64_t version_ = 1;
    void* watch_ = nullptr;     // set while an engine module follows this transform's changes
    bool watchQueued_ = false;  // changed since that module last looked
};

// Describes a component type to the engine (its name in scene files and its factory). Opaque.
struct ComponentType;

// A behaviour attached to a scene object. Derive from it, override the callbacks you need and list
// the fields that scene files set in Fields(). Construct nothing engine-related in the constructor:
// the object is attached afterwards; OnCreate is the place to look at siblings.
class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& GetGameObject() const { return *gameObject_; }
    Transform& GetTransform() const;
    const std::string& Name() const;  // the object's name
    bool CompareTag(std::string_view tag) const;

    bool Enabled() const { return enabled_; }
    // Disabling calls OnDisable at once and stops updates (routines keep running); enabling calls
    // OnEnable at once, and OnStart follows at the next start pass if it never ran.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;    // enabled and its object active in the hierarchy
    std::string_view TypeName() const;  // the registered name ("GameManager") or the C++ name

    // The fields that scene files set and Instantiate copies (see platform/fields.h).
    virtual void Fields(FieldVisitor& fields) { (void)fields; }

    // Lookups on this component's object (see GameObject).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Starts a routine on this component and runs it up to its first wait. Refused (error logged,
    // empty handle) when the object is inactive or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);  // only this component's routines; unknown: ignored
    void StopAllRoutines();                  // this component's routines (not its Invoke calls)

    // Calls `call` after `delaySeconds` of scaled time, in the routines phase. Cancelled like a
    // routine (deactivation, destruction) and by CancelInvoke.
    void Invoke(std::function<void()> call, float delaySeconds);
    // Calls `call` after `delaySeconds`, then every `repeatSeconds` (> 0) until cancelled.
    void InvokeRepeating(std::function<void()> call, float delaySeconds, float repeatSeconds);
    void CancelInvoke();      // cancels this component's pending Invoke calls
    bool IsInvoking() const;  // whether any Invoke call is pending
    // A delayed call by operation name: runs `call` after `delaySeconds` of scaled time, like
    // Invoke, and can be found and cancelled by `operation` ("LoadInterstitial"). Several calls of
    // one name may be pending at once; each runs.
    void Invoke(std::string_view operation, std::function<void()> call, float delaySeconds);
    bool IsInvoking(std::string_view operation) const;  // a call of that name is pending
    void CancelInvoke(std::string_view operation);      // cancels the pending calls of that name

protected:
    virtual void OnCreate() {}  // once, when the object first becomes active; siblings exist
    virtual void OnEnable() {}  // each time it becomes enabled and active in the hierarchy
    virtual void OnStart() {}   // once, before its first update, after every creation of its scene
    virtual void OnFixedUpdate() {}  // every fixed step while enabled and active
    virtual void OnUpdate() {}       // every frame while enabled and active
    virtual void OnLateUpdate() {}   // every frame after all updates and routines
    virtual void OnDisable() {}  // each time it stops being enabled and active; before OnDestroy
    virtual void OnDestroy() {}  // once, when actually destroyed (if OnCreate ran)
    virtual void OnApplicationQuit() {}  // when the run ends, on components of active objects
    // After a physics step, once per new overlap of a trigger pair involving this object's
    // colliders (or a body on this object); delivered even when the component is disabled.
    virtual void OnTriggerEntered(Collider& other) { (void)other; }

private:
    friend struct SceneAccess;
    friend struct LifecycleAccess;
    template <class T>
    friend struct scene_detail::CallbackProbe;
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableState_ = false;  // OnEnable ran and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    std::vector<RoutineHandle> routines_;
};

// A scene object: a name, a tag, a layer, an active flag, a transform, components and children.
class GameObject final : public Object {
public:
    // A new empty active object at the root of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    // The first active object with this name, or at this path from a root ("Root/Child");
    // nullptr if none.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);  // the first active object with the tag
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; other values are logged and ignored

    // Activation runs create/enable (or disable, stopping routines) inside the call, pre-order over
    // the object and the descendants whose active state changes. A child whose own flag is false
    // stays inactive.
    void SetActive(bool active);
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // A template (a loaded prefab file) is never part of a scene and never active in the hierarchy.
    bool IsTemplate() const { return sceneId_ == TemplateScene; }

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    // Adds a component of type T; on an active object its OnCreate and OnEnable run inside the
    // call.
    template <class T>
    T* AddComponent();
    // Adds a registered component type by name; nullptr (logged) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <class T>
    T* GetComponent() const;  // the first component of type T on this object, or nullptr
    template <class T>
    std::vector<T*> GetComponents() const;
    // Searches this object, then its descendants depth-first; only active objects unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Searches this object, then its ancestors; only active objects unless asked.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    Component* GetComponent(std::string_view typeName) const;  // by registered name
    // The components in the order they were added (those pending destruction included).
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    friend struct SceneAccess;
    friend class Transform;
    static constexpr int TemplateScene = -1;
    explicit GameObject(std::string name);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;
    Component* Attach(std::unique_ptr<Component> component, const ComponentType& type);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool destroyed_ = false;
    int sceneId_ = 0;  // -1 template, 0 persistent, > 0 a loaded scene
    std::uint64_t serial_ = 0;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

// ----- copies and destruction -----

namespace scene_detail {
GameObject* Instantiate(const GameObject* original, const Vector3* position,
                        const Quaternion* rotation, Transform* parent, bool worldPositionStays);
Component* CopyCounterpart(const GameObject& copy, const GameObject& original,
                           const Component& originalComponent);
void Destroy(Object* target, float delaySeconds);
template <class T>
const GameObject* ObjectOf(const T* original) {
    if (!original)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return original;
    } else {
        return &original->GetGameObject();
    }
}
template <class T>
T* Result(GameObject* copy, const T* original) {
    if (!copy)
        return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return copy;
    } else if constexpr (std::is_same_v<T, Transform>) {
        return &copy->GetTransform();
    } else {
        return static_cast<T*>(CopyCounterpart(*copy, original->GetGameObject(), *original));
    }
}
}  // namespace scene_detail

template <class T>
concept SceneThing = std::is_same_v<T, GameObject> || std::is_same_v<T, Transform> ||
    std::is_base_of_v<Component, T>;

// Deep-copies `original` (a template or a live object; for a component or transform, its object)
// with its children, active flags and listed fields; references into the copied hierarchy point
// into the copy. The copy is a root of the active scene (or a child of `parent`). When it is
// active, create and enable run for its components before Instantiate returns. Returns the copy
// (for a component: the copy's counterpart), or nullptr (logged) for a null original.
template <SceneThing T>
T* Instantiate(const T* original) {
    return scene_detail::Result(scene_detail::Instantiate(scene_detail::ObjectOf(original), nullptr,
                                                          nullptr, nullptr, false),
                                original);
}
// The copy becomes a child of `parent`; worldPositionStays keeps the original's world pose instead
// of its local values.
template <SceneThing T>
T* Instantiate(const T* original, Transform* parent, bool worldPositionStays = false) {
    return scene_detail::Result(scene_detail::Instantiate(scene_detail::ObjectOf(original), nullptr,
                                                          nullptr, parent, worldPositionStays),
                                original);
}
// The copy is placed at a world position and rotation (under `parent` when given).
template <SceneThing T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation,
               Transform* parent = nullptr) {
    return scene_detail::Result(scene_detail::Instantiate(scene_detail::ObjectOf(original),
                                                          &position, &rotation, parent, true),
                                original);
}
template <SceneThing T, class... Rest>
T* Instantiate(const T& original, Rest&&... rest) {
    return Instantiate(&original, std::forward<Rest>(rest)...);
}
template <SceneThing T, class... Rest>
T* Instantiate(const Ref<T>& original, Rest&&... rest) {
    return Instantiate(static_cast<const T*>(original.Get()), std::forward<Rest>(rest)...);
}

// Queues the destruction of an object (with its children) or of one component, at the first
// processing point at least `delaySeconds` of scaled time later. Until then everything about it
// still works. Destroying twice, or destroying nullptr, is harmless.
inline void Destroy(GameObject* target, float delaySeconds = 0) {
    scene_detail::Destroy(target, delaySeconds);
}
inline void Destroy(Component* target, float delaySeconds = 0) {
    scene_detail::Destroy(target, delaySeconds);
}
inline void Destroy(GameObject& target, float delaySeconds = 0) {
    Destroy(&target, delaySeconds);
}
inline void Destroy(Component& target, float delaySeconds = 0) {
    Destroy(&target, delaySeconds);
}
template <class T>
void Destroy(const Ref<T>& target, float delaySeconds = 0) {
    Destroy(target.Get(), delaySeconds);
}

// Lets a root object (and its children, components and routines) survive scene loads untouched.
// On a child it logs a warning and does nothing.
void MarkPersistent(GameObject& root);

// ----- global lookups (the active scene and persistent objects; never templates) -----

namespace scene_detail {
// Every live component of every loaded scene, in creation order, as a snapshot.
std::vector<Component*> AllComponents(bool includeInactive);
}  // namespace scene_detail

// The first component of type T in creation order, on active objects unless asked.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Component* c : scene_detail::AllComponents(includeInactive)) {
        if (T* typed = dynamic_cast<T*>(c))
            return typed;
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (Component* c : scene_detail::AllComponents(includeInactive)) {
        if (T* typed = dynamic_cast<T*>(c))
            found.push_back(typed);
    }
    return found;
}

// ----- scenes -----

// A requested scene load. Copyable; all copies see the same state.
class LoadOperation {
public:
    struct State {
        std::string Scene;
        bool Done = false;
        bool Failed = false;
    };
    LoadOperation() = default;
    explicit LoadOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}
    bool IsDone() const { return state_ && state_->Done; }    // the load happened (or failed)
    bool Failed() const { return state_ && state_->Failed; }  // the file was missing or broken
    float Progress() const { return IsDone() ? 1.0f : 0.0f; }
    const std::string& SceneName() const;

private:
    std::shared_ptr<State> state_;
};

namespace SceneManager {
// Asks for scene `name` (assets/scenes/<name>.json) to replace the current one at the start of the
// next frame: every object that is not persistent is destroyed, then the new scene's objects are
// created and enabled, then OnSceneLoaded is raised. Several requests before that frame load only
// the last one; the operations of the others are done too. A missing or broken file is logged and
// the current scene stays.
LoadOperation LoadScene(std::string_view name);
const std::string& ActiveSceneName();  // empty before the first load
// The scenes the game ships: the names of the files in assets/scenes, sorted.
std::vector<std::string> SceneNames();
// Raised after a scene has loaded (its objects created and enabled), with the scene's name.
Event<const std::string&>& OnSceneLoaded();
}  // namespace SceneManager

// ----- component registration -----

namespace scene_detail {
// The per-frame callbacks a component type overrides: the engine calls only those.
enum FrameCallback : unsigned {
    FixedUpdateCallback = 1,
    UpdateCallback = 2,
    LateUpdateCallback = 4
};
template <class T>
struct CallbackProbe {
    // A callback T does not override is Component's own, which this friend may name through T;
    // an override (declared in T or a base between) is T's and not accessible here.
    using Inherited = void (Component::*)();
    static constexpr unsigned Mask =
        (requires { requires std::is_same_v<decltype(&T::OnFixedUpdate), Inherited>; }
             ? 0u
             : FixedUpdateCallback) |
        (requires { requires std::is_same_v<decltype(&T::OnUpdate), Inherited>; }
             ? 0u
             : UpdateCallback) |
        (requires { requires std::is_same_v<decltype(&T::OnLateUpdate), Inherited>; }
             ? 0u
             : LateUpdateCallback);
};
const ComponentType& TypeFor(std::type_index type, std::string_view cppName,
                             std::unique_ptr<Component> (*factory)(), unsigned callbacks);
bool Register(std::string_view name, std::type_index type, std::unique_ptr<Component> (*factory)(),
              unsigned callbacks);
template <class T>
std::unique_ptr<Component> Make() {
    return std::make_unique<T>();
}
template <class T>
const ComponentType& TypeOf() {
    static const ComponentType& type =
        TypeFor(typeid(T), typeid(T).name(), &Make<T>, CallbackProbe<T>::Mask);
    return type;
}
}  // namespace scene_detail

// Registers T under `name` for scene files. The name used by REGISTER_COMPONENT is the class name
// without namespaces ("VeskStudios::UIPanelWin" registers as "UIPanelWin").
template <class T>
requires std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>
bool RegisterComponentType(std::string_view name) {
    const std::size_t colons = name.rfind("::");
    if (colons != std::string_view::npos)
        name.remove_prefix(colons + 2);
    return scene_detail::Register(name, typeid(T), &scene_detail::Make<T>,
                                  scene_detail::CallbackProbe<T>::Mask);
}

#define BEELINE_REGISTER_CONCAT_(a, b) a##b
#define BEELINE_REGISTER_CONCAT(a, b) BEELINE_REGISTER_CONCAT_(a, b)
// Registers a component type for scene files at program start. Put it at namespace scope in the
// component's .cpp file. A static library drops object files nothing refers to, and with them this
// registration: link the game's libraries whole (CMake: $<LINK_LIBRARY:WHOLE_ARCHIVE,game>) or call
// RegisterComponentType<T> from a registration function the application calls.
#define REGISTER_COMPONENT(Type)                                                               \
    [[maybe_unused]] static const bool BEELINE_REGISTER_CONCAT(beelineRegistered_, __LINE__) = \
        ::RegisterComponentType<Type>(#Type)

// ----- template definitions -----

template <class T>
T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T*>(Attach(std::make_unique<T>(), scene_detail::TypeOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (T* typed = dynamic_cast<T*>(c.get()))
            return typed;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_) {
        if (T* typed = dynamic_cast<T*>(c.get()))
            found.push_back(typed);
    }
    return found;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive,
                                   bool firstOnly) const {
    if (!includeInactive && !activeInHierarchy_)
        return;
    for (const auto& c : components_) {
        if (T* typed = dynamic_cast<T*>(c.get())) {
            out.push_back(typed);
            if (firstOnly)
                return;
        }
    }
    for (const Transform* child : transform_.children_) {
        child->gameObject_->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, true);
    return found.empty() ? nullptr : found.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    CollectInChildren(found, includeInactive, false);
    return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = &transform_; t; t = t->parent_) {
        const GameObject& o = *t->gameObject_;
        if (!includeInactive && !o.activeInHierarchy_)
            continue;
        if (T* typed = o.GetComponent<T>())
            return typed;
    }
    return nullptr;
}

template <class T>
T* Transform::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Transform::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Transform::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
