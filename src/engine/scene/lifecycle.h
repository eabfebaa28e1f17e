#pragma once
// Engine-side access to scene objects and components for the engine's other modules (physics, UI,
// render, the state dump). Game code never includes this.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene.h"

// Calls OnTriggerEntered(other) on every component of `receiver` that has been created and not
// destroyed, enabled or not. Nothing happens when `receiver` is inactive or destroyed. Exceptions
// thrown by a callback are logged.
void DeliverTriggerEntered(GameObject& receiver, Collider& other);

// The root objects of the loaded scenes (the active scene's, then the persistent ones), in
// hierarchy order; templates are not included.
std::vector<GameObject*> SceneRoots();

// Visits `root` and its descendants in pre-order (active or not). Returning false from `visit`
// skips that object's children.
void VisitHierarchy(GameObject& root, const std::function<bool(GameObject&)>& visit);

// The object's path from its root, e.g. "Canvas/Panels/Win".
std::string HierarchyPath(const GameObject& object);

// The fields a component lists, as a JSON object: numbers, texts, arrays for vectors and colours,
// enumerations by name when named, references as "@path" or "@path#Type" (null when empty).
nlohmann::json FieldsToJson(Component& component);
nlohmann::json FieldsToJson(StructField& fields);

// The registered name of the type of `component`.
std::string_view ComponentTypeName(const Component& component);
// Every registered component type name, sorted.
std::vector<std::string> RegisteredComponentTypes();
