#pragma once
// Scene and template files (assets/scenes/<Name>.json, assets/prefabs/*.json) turned into objects.
//
// A file is one JSON object. A scene: {"objects": [ OBJECT, ... ]}. A template: {"root": OBJECT}.
// OBJECT:
//   {"name": "Tower", "tag": "Untagged", "layer": 0, "active": true,
//    "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z],   (local)
//    "components": [ {"type": "Spinner", "enabled": true, "Speed": 4, "Target": "@Ball"}, ... ],
//    "children": [ OBJECT, ... ]}
// or an instance of a template, whose root takes the entry's name, tag, layer, active and
// transform when given, and gets extra components and children when listed:
//   {"prefab": "prefabs/ball.json", "name": "Ball", "position": [0, 1, 0],
//    "overrides": [ {"path": "Model/Wing", "active": false},
//                   {"path": "", "component": "Roller", "Speed": 6} ]}
// References: "@Root/Child" (from the file's top-level objects; for a template its root),
// "@./Child" or "@../Sibling" (relative to the object holding the field), with "#Type" to pick a
// component ("@Main Camera#Camera"); a text without "@" names a template file
// ("prefabs/crate.json", optionally "#Type"); null clears the field.

#include <string>
#include <string_view>

#include "engine/scene/engine_state.h"

// Loads the scene now (step 0 of a frame): on success the old scene is destroyed first (persistent
// objects kept), the new objects are created and enabled, and true is returned. A missing file or
// bad JSON is logged and nothing changes (false).
bool LoadSceneNow(EngineState& state, const std::string& name);

// The loaded template for an asset path ("prefabs/ball.json"), loading it on first use; nullptr
// (logged) when it cannot be loaded.
GameObject* LoadTemplate(EngineState& state, const std::string& assetPath);
