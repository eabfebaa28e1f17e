#pragma once
// Engine-internal operations on the object world of the current engine: creation, activation,
// start passes and destruction. Used by the frame loop, the scene loader and Instantiate.

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/engine_state.h"
#include "engine/scene/scene_access.h"
#include "platform/scene.h"

struct ComponentType {
    std::string Name;
    std::type_index Type;
    std::unique_ptr<Component> (*Create)();
    bool Registered;
    unsigned Callbacks;  // scene_detail::FrameCallback bits: the per-frame callbacks it overrides
};

// The current engine's state, or nullptr (then platform calls are harmless no-ops).
EngineState* CurrentState();

// A new object, owned by the engine, inactive in the hierarchy, not yet placed anywhere.
GameObject& CreateObject(EngineState& state, std::string name, int sceneId);
// Places an unplaced object at the end of the roots or under `parent` (no world-pose keeping).
void PlaceObject(EngineState& state, GameObject& object, Transform* parent);
// Adds a component without running any callback (building hierarchies before activation).
Component& AttachQuietly(EngineState& state, GameObject& object,
                         std::unique_ptr<Component> component, const ComponentType& type);
// Brings the object's active-in-hierarchy state in line with its flags and its parent's state,
// running create/enable or disable as needed.
void RefreshActivation(EngineState& state, GameObject& object);

void RunStartPass(EngineState& state);
// Destroys what is due; `everything` destroys every queued request regardless of delay.
void ProcessDestroys(EngineState& state, bool everything = false);
// Destroys an object and its children now (callbacks run), freeing them at the end of the call.
void DestroyImmediately(EngineState& state, GameObject& object);
// Destroys every object whose scene is not persistent (scene change).
void DestroySceneObjects(EngineState& state);
// Destroys every object, templates included (shutdown).
void DestroyAllObjects(EngineState& state);

// Pre-order list of the object and its descendants.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out);

// The clone used by Instantiate: copies `original` and its children as an unplaced, inactive
// hierarchy in scene `sceneId`, with fields copied and internal references remapped.
GameObject& CloneHierarchy(EngineState& state, const GameObject& original, int sceneId);

// Component type registry.
const ComponentType* FindComponentType(std::string_view name);
const ComponentType& ComponentTypeOf(const Component& component);

// Liveness of a component for per-frame callbacks.
inline bool ReceivesUpdates(Component& c) {
    return SceneAccess::Started(c) && SceneAccess::EnableState(c) && !SceneAccess::Destroyed(c);
}
