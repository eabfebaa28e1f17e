#pragma once
// Base of the game's managers: a component type with exactly one globally reachable instance,
// found in the loaded scenes or created on demand.
//
//     class LevelLoader : public Singleton<LevelLoader> {
//     public:
//         static constexpr std::string_view FullTypeName = "LevelLoader";
//         ...
//     };
//     LevelLoader::Instance()->LoadLevel("Forest");
//
// T names itself through `static constexpr std::string_view FullTypeName` (the namespace-qualified
// name with dots, "VeskStudios.UIController"); the log texts and the created object's name use it.

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/scene.h"

namespace singleton_detail {
// The static-state resets of every singleton type used so far in this process.
inline std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace singleton_detail

// Forgets every singleton type's registered instance and its quitting flag, as a new start of the
// application would. A process that runs the engine more than once (tests) calls it between runs.
inline void ResetSingletons() {
    for (void (*reset)() : singleton_detail::Resets())
        reset();
}

template <class T>
class Singleton : public Component {
public:
    // The one instance of T: the registered one while it lives, else the first active T in the
    // loaded scenes, else a new persistent object "(singleton) <type name>" carrying a new T.
    // Empty (with a warning) once the application began to quit.
    static T* Instance();

    // Forgets the registered instance and the quitting flag of T (see ResetSingletons).
    static void ResetStaticState() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        _instance.Reset();
        applicationIsQuitting = false;
    }

protected:
    // The registered instance; empty when none is registered or it has been destroyed.
    inline static Ref<T> _instance;
    // Guards lookup and creation. Re-entrant: creating T runs its OnCreate, which may read
    // Instance.
    inline static std::recursive_mutex _lock;
    // Set by the application-quit callback; from then on no instance is handed out or created.
    inline static std::atomic<bool> applicationIsQuitting = false;

private:
    void OnDestroy() final {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (_instance.Get() == static_cast<T*>(this))
            _instance.Reset();
    }
    void OnApplicationQuit() final {
        RegisterReset();
        applicationIsQuitting = true;
    }

    static void RegisterReset() {
        static const bool registered =
            (singleton_detail::Resets().push_back(&Singleton::ResetStaticState), true);
        (void)registered;
    }
};

template <class T>
T* Singleton<T>::Instance() {
    RegisterReset();
    if (applicationIsQuitting) {
        Log::Warning("[Singleton] Instance '" + std::string(T::FullTypeName) +
                     "' already destroyed on application quit. Won't create again - returning "
                     "null.");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (T* live = _instance.Get())
        return live;

    _instance = FindObjectOfType<T>();
    if (FindObjectsOfType<T>().size() >= 2) {
        Log::Error(
            "[Singleton] Something went really wrong  - there should never be more than 1 "
            "singleton! Reopening the scene might fix it.");
        return _instance.Get();
    }
    if (!_instance) {
        GameObject* singleton = GameObject::Create("(singleton) " + std::string(T::FullTypeName));
        if (!singleton)
            return nullptr;  // no engine running; already logged
        T* created = singleton->template AddComponent<T>();
        _instance = created;
        MarkPersistent(*singleton);
        Log::Info("[Singleton] An instance of " + std::string(T::FullTypeName) +
                  " is needed in the scene, so '" + singleton->Name() +
                  " (GameObject)' was created with DontDestroyOnLoad.");
    }
    return _instance.Get();
}
