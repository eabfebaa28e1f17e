// The table of component types: names for scene files and factories for copies.

#include <cxxabi.h>
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/scene/lifecycle.h"
#include "engine/scene/world.h"
#include "platform/log.h"

namespace {
// Types owns the entries and both maps point into it. An entry joins ByType as soon as its C++
// type is first seen, but ByName only once Register accepts a name, so a type can be known here
// and still not be loadable by name.
struct Registry {
    std::deque<ComponentType> Types;  // stable addresses
    std::unordered_map<std::type_index, ComponentType*> ByType;
    std::map<std::string, ComponentType*, std::less<>> ByName;
};

// Built on first use: registrations run during static initialisation, in any order.
Registry& Table() {
    static Registry registry;
    return registry;
}

// Copies the view first because the demangler needs a terminated string. The buffer it returns
// comes from malloc and is freed here. If demangling fails, the raw name is kept; otherwise the
// namespaces are cut, so "game::ui::Panel" becomes "Panel".
std::string Demangle(std::string_view cppName) {
    int status = 0;
    const std::string raw(cppName);
    char* readable = abi::__cxa_demangle(raw.c_str(), nullptr, nullptr, &status);
    std::string name = (status == 0 && readable) ? readable : raw;
    std::free(readable);
    const std::size_t colons = name.rfind("::");
    if (colons != std::string::npos)
        name = name.substr(colons + 2);
    return name;
}

// The first call for a type fixes its factory and callbacks; later calls return the same entry and
// ignore those arguments.
ComponentType& Entry(std::type_index type, std::string_view cppName,
                     std::unique_ptr<Component> (*factory)(), unsigned callbacks) {
    Registry& table = Table();
    auto it = table.ByType.find(type);
    if (it != table.ByType.end())
        return *it->second;
    table.Types.push_back(ComponentType{Demangle(cppName), type, factory, false, callbacks});
    ComponentType& entry = table.Types.back();
    table.ByType.emplace(type, &entry);
    return entry;
}
}  // namespace

// Gives a usable entry even to a type that was not registered. It carries the demangled name and
// stays out of ByName, so FindComponentType does not see it. A later Register renames that same
// entry in place.
const ComponentType& scene_detail::TypeFor(std::type_index type, std::string_view cppName,
                                           std::unique_ptr<Component> (*factory)(),
                                           unsigned callbacks) {
    return Entry(type, cppName, factory, callbacks);
}

bool scene_detail::Register(std::string_view name, std::type_index type,
                            std::unique_ptr<Component> (*factory)(), unsigned callbacks) {
    Registry& table = Table();
    auto named = table.ByName.find(name);
    ComponentType& entry = Entry(type, type.name(), factory, callbacks);
    // Checked before the entry is changed, so a rejected name leaves the earlier owner of that
    // name untouched.
    if (named != table.ByName.end() && named->second != &entry) {
        Log::Error("Component type name '" + std::string(name) +
                   "' is registered twice for different types; keeping the first");
        return false;
    }
    // A type registered again under a new name gives up its old one, so ByName keeps a single name
    // per type.
    if (entry.Registered && entry.Name != name)
        table.ByName.erase(entry.Name);
    entry.Name = std::string(name);
    entry.Registered = true;
    table.ByName[entry.Name] = &entry;
    return true;
}

const ComponentType* FindComponentType(std::string_view name) {
    Registry& table = Table();
    auto it = table.ByName.find(name);
    return it == table.ByName.end() ? nullptr : it->second;
}

const ComponentType& ComponentTypeOf(const Component& component) {
    // The const_cast is needed because the accessor hands out a mutable reference; the component
    // is only read. Its type must already be set, since the pointer is dereferenced unchecked.
    const ComponentType* type = SceneAccess::Type(const_cast<Component&>(component));
    return *type;
}

std::string_view ComponentTypeName(const Component& component) {
    return component.TypeName();
}

std::vector<std::string> RegisteredComponentTypes() {
    // ByName is an ordered map, so the names come out sorted without a separate sort.
    std::vector<std::string> names;
    for (const auto& [name, type] : Table().ByName)
        names.push_back(name);
    return names;
}
