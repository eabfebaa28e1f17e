#pragma once
// Reading and writing listed fields (platform/fields.h) as JSON, and copying them between two
// objects of the same type for Instantiate.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/fields.h"

class Component;

// Where values come from, for error messages, and how reference values are resolved.
struct FieldReadContext {
    std::string File;   // e.g. "scenes/Level1.json"
    std::string Where;  // e.g. "object 'Level/Tower', component 'Spinner'"
    // Points `field` at what `value` names; returns false with `error` set when it cannot.
    std::function<bool(const nlohmann::json& value, RefField& field, std::string& error)>
        ResolveRef;
    int Errors = 0;
    void Report(std::string_view fieldPath, std::string_view message);
};

// Fills fields from a JSON object. Keys that no field claims are reported as unknown, except the
// `reserved` ones. A value of the wrong type is reported and the field keeps its value.
void ReadFields(const nlohmann::json& object, StructField& fields, FieldReadContext& context,
                std::initializer_list<std::string_view> reserved = {});
void ReadFields(const nlohmann::json& object, Component& component, FieldReadContext& context,
                std::initializer_list<std::string_view> reserved = {});

// Writes fields as a JSON object; `writeRef` turns a reference target (maybe nullptr) into JSON.
nlohmann::json WriteFields(StructField& fields,
                           const std::function<nlohmann::json(Object*)>& writeRef);
nlohmann::json WriteFields(Component& component,
                           const std::function<nlohmann::json(Object*)>& writeRef);

// Copies the listed fields of `from` to `to` (same type); references to objects found in `remap`
// are pointed at their counterparts.
void CopyFields(Component& from, Component& to,
                const std::unordered_map<const Object*, Object*>& remap);
