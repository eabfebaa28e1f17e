#pragma once
// Liveness of engine-owned things (scene objects and components) and references to them.
//
// Scene objects and components are owned by the engine. Game code keeps references to them as
// `Ref<T>`, never as raw pointers held across frames: a `Ref` becomes empty (tests false, `Get()`
// returns nullptr) as soon as its target has actually been destroyed, so it can never dangle.
// Destruction is deferred: between `Destroy()` and the next processing point the target is still
// alive and references to it still work.

#include <memory>
#include <type_traits>

// Base of everything the engine owns and game code may refer to.
class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // A token that expires when this object is destroyed; used by references, tweens and events.
    std::weak_ptr<const void> LifeToken() const { return life_; }
    // False once the engine has destroyed this object (its memory may still exist briefly).
    bool IsAlive() const { return life_ != nullptr; }

protected:
    // Called by the engine when the object is actually destroyed: every reference becomes empty.
    void EndLife() { life_.reset(); }

private:
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    friend class ObjectLifeAccess;
};

// A non-owning reference to an engine object that becomes empty when the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = static_cast<const Object*>(target)->LifeToken();
    }
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    // The target, or nullptr when it was never set or has been destroyed.
    T* Get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { *this = Ref(); }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};
