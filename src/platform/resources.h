#pragma once
// Settings assets loaded by name: the JSON file assets/resources/<name>.json bound into a plain
// struct that lists its fields (see platform/fields.h), e.g.
//     std::optional<SDKSettings> settings = Resources::Load<SDKSettings>("SDKSettings");
// A missing or broken file is logged as an error and gives nullopt; a field with a wrong value is
// logged and keeps the struct's default.

#include <optional>
#include <string_view>

#include "platform/fields.h"

namespace Resources {
// Fills `target` from the resource file; false (logged) when the file is missing or not JSON.
bool LoadInto(std::string_view name, StructField& target);

template <class T>
requires HasFields<T> std::optional<T> Load(std::string_view name) {
    T value{};
    field_detail::StructAdapter<T> adapter(value);
    if (!LoadInto(name, adapter))
        return std::nullopt;
    return value;
}
}  // namespace Resources
