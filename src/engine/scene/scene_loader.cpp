// Scene and template files to objects, SceneManager, Resources and the JSON view of fields.

#include "engine/scene/scene_loader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/engine.h"
#include "engine/scene/field_json.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/world.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/storage.h"

using nlohmann::json;

namespace {
// Parses a whole asset file; nullopt (logged, naming the file) when unreadable or not JSON.
std::optional<json> ReadJsonAsset(const std::string& assetPath) {
    std::optional<std::string> text = Storage::ReadAsset(assetPath);
    if (!text) {
        Log::Error(assetPath + ": the file cannot be read");
        return std::nullopt;
    }
    try {
        return json::parse(*text);
    } catch (const json::exception& error) {  // a syntax error, or a number no double holds
        Log::Error(assetPath + ": not valid JSON: " + error.what());
        return std::nullopt;
    }
}

// The largest coordinate, angle (degrees) and scale a transform in a scene or template may have.
// Beyond them no level can be played (a bee could never reach the spot), so such a value is an
// error of the content, reported, and the property keeps its default.
constexpr double kMaxPosition = 100'000;
constexpr double kMaxAngle = 36'000;
constexpr double kMaxScale = 10'000;

// A key outside this list is reported but does not stop the object from being built. A new object
// property has to be added here as well as in ApplyProperties.
const std::vector<std::string_view> kObjectKeys = {"name",     "tag",      "layer",    "active",
                                                   "position", "rotation", "scale",    "components",
                                                   "children", "prefab",   "overrides"};
// Used only for overrides without "component", where no other key can be a field. ApplyFields
// passes the same names to ReadFields for overrides that have one, so the two lists must be kept
// in step.
const std::vector<std::string_view> kOverrideKeys = {
    "path", "component", "name", "tag", "layer", "active", "position", "rotation", "scale"};

// The cast drops the decimals that to_string would print for a double: 10'000 gives "±10000".
std::string Bound(double limit) {
    return "\u00b1" + std::to_string(static_cast<long long>(limit));
}

bool Allowed(const std::vector<std::string_view>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Builds the objects of one file without running any callback, then fills the components'
// fields once every object of the file exists, so references can point anywhere in it.
class Builder {
public:
    // The calls must come in the order Build, SetScope, ApplyFields. The sceneId is given to each
    // object created or cloned, and LoadTemplate passes -1 for it.
    Builder(EngineState& state, std::string file, int sceneId)
        : state_(state), file_(std::move(file)), sceneId_(sceneId) {}

    // Works from the top down: makes the object, places it, sets its properties, attaches
    // components, then calls itself for the children. `where` is the label used in messages and
    // plays no part in lookups. Null means that this entry, with its children, was left out after
    // an error was logged.
    GameObject* Build(const json& entry, Transform* parent, const std::string& where) {
        if (!entry.is_object()) {
            Error(where, "an object entry must be a JSON object");
            return nullptr;
        }
        GameObject* object = nullptr;
        const bool instance = entry.contains("prefab");
        if (instance) {
            const json& prefab = entry["prefab"];
            if (!prefab.is_string()) {
                Error(where, "\"prefab\" must be a template path");
                return nullptr;
            }
            // This can start another Builder for the template's own file. That one fills its
            // fields before returning, so the copy is made from a finished template.
            GameObject* source = LoadTemplate(state_, prefab.get<std::string>());
            if (!source) {
                Error(where, "template '" + prefab.get<std::string>() + "' could not be loaded");
                return nullptr;
            }
            object = &CloneHierarchy(state_, *source, sceneId_);
        } else {
            // A name of the wrong kind leaves this default in place here and is reported later by
            // ApplyProperties.
            std::string name = "GameObject";
            if (auto it = entry.find("name"); it != entry.end() && it->is_string()) {
                name = it->get<std::string>();
            }
            object = &CreateObject(state_, name, sceneId_);
        }
        PlaceObject(state_, *object, parent);
        // A template's root arrives with an empty label and takes its object's name, so a child
        // "Icon" under a root "Panel" is reported as "Panel/Icon".
        const std::string here = where.empty() ? object->Name() : where;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            if (!Allowed(kObjectKeys, it.key()))
                Error(here, "unknown key '" + it.key() + "'");
        }
        if (!instance && entry.contains("overrides")) {
            Error(here, "\"overrides\" only applies to template instances");
        }
        // For an instance these values go on top of what the template gave its root. Components
        // and children listed in the entry are likewise added to those of the copy.
        ApplyProperties(*object, entry, here);
        if (auto it = entry.find("components"); it != entry.end()) {
            if (!it->is_array()) {
                Error(here, "\"components\" must be an array");
            } else {
                for (const json& c : *it)
                    AddComponentEntry(*object, c, here);
            }
        }
        if (auto it = entry.find("children"); it != entry.end()) {
            if (!it->is_array()) {
                Error(here, "\"children\" must be an array");
            } else {
                for (const json& child : *it) {
                    const std::string childName =
                        child.is_object() && child.contains("name") && child["name"].is_string()
                            ? child["name"].get<std::string>()
                            : std::string("?");
                    // The result is ignored on purpose: a child that cannot be built is skipped
                    // and its siblings still load. A child without a name of its own, such as an
                    // instance that keeps its template's name, is labelled "?" in messages.
                    Build(child, &object->GetTransform(), here + "/" + childName);
                }
            }
        }
        // Overrides come after components and children, so their paths can also reach what this
        // entry has just added. Their fields are queued later too, so when an entry and an
        // override both set a field, the override is applied last.
        if (instance) {
            if (auto it = entry.find("overrides"); it != entry.end()) {
                if (!it->is_array()) {
                    Error(here, "\"overrides\" must be an array");
                } else {
                    for (const json& o : *it)
                        ApplyOverride(*object, o, here);
                }
            }
        }
        return object;
    }

    // Sets the objects from which "@Name/..." references are searched. It has to be called before
    // ApplyFields, otherwise such references find nothing.
    void SetScope(std::vector<GameObject*> tops) { tops_ = std::move(tops); }

    // Fills every pending component's fields, in file order.
    void ApplyFields() {
        for (const Pending& p : pending_) {
            if (!p.Target->IsAlive())
                continue;
            FieldReadContext context;
            context.File = file_;
            context.Where =
                "object '" + p.Where + "', component '" + std::string(p.Target->TypeName()) + "'";
            // Relative references start at the object that holds the component. For an override
            // this is the overridden object, not the instance root under which the override is
            // written.
            GameObject* owner = &p.Target->GetGameObject();
            context.ResolveRef = [this, owner](const json& value, RefField& field,
                                               std::string& error) {
                return Resolve(value, field, *owner, error);
            };
            if (p.Override) {
                // These keys belong to the override entry itself and were handled by
                // ApplyOverride; the remaining ones are the component's fields.
                ReadFields(*p.Data, *p.Target, context,
                           {"path", "component", "name", "tag", "layer", "active", "position",
                            "rotation", "scale"});
            } else {
                ReadFields(*p.Data, *p.Target, context, {"type", "enabled"});
            }
        }
        // The entries point into the parsed JSON, which the caller may release after this.
        pending_.clear();
    }

    int Errors() const { return errors_; }

private:
    // A component waiting for its field values. Data points into the parsed document, so that
    // document must stay alive and unchanged until ApplyFields has run; both loaders keep it in a
    // local variable for that long. Target is not owned either.
    struct Pending {
        Component* Target;
        const json* Data;
        std::string Where;
        bool Override;
    };

    // Counts and logs, but does not throw: one bad entry costs that entry or property, and the
    // rest of the file goes on loading.
    void Error(const std::string& where, const std::string& message) {
        ++errors_;
        Log::Error(file_ + ": object '" + where + "': " + message);
    }

    // Three numbers, each finite and at most `limit` in size.
    bool ReadVector(const json& value, Vector3& out, double limit) {
        if (!value.is_array() || value.size() != 3)
            return false;
        for (const json& v : value) {
            // The negated comparison also rejects NaN, for which every comparison is false. The
            // check is made on the double, before the value is narrowed to float.
            if (!v.is_number() || !(std::fabs(v.get<double>()) <= limit))
                return false;
        }
        // Written only after all three numbers have passed, so a failed read leaves `out` as it
        // was.
        out = Vector3(value[0].get<float>(), value[1].get<float>(), value[2].get<float>());
        return true;
    }

    // Shared by object entries and overrides. Each property stands alone: a missing one is left as
    // it is, and a bad one is reported and keeps its current value, which for an instance is the
    // template's.
    void ApplyProperties(GameObject& object, const json& entry, const std::string& where) {
        if (auto it = entry.find("name"); it != entry.end()) {
            if (it->is_string()) {
                object.SetName(it->get<std::string>());
            } else {
                Error(where, "\"name\" must be a text");
            }
        }
        if (auto it = entry.find("tag"); it != entry.end()) {
            if (it->is_string()) {
                object.SetTag(it->get<std::string>());
            } else {
                Error(where, "\"tag\" must be a text");
            }
        }
        if (auto it = entry.find("layer"); it != entry.end()) {
            // The number must be written as an integer: 31 is accepted, while 32, -1 and 5.0 are
            // refused, the last because the parser stores it as floating point.
            if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 31) {
                object.SetLayer(it->get<int>());
            } else {
                Error(where, "\"layer\" must be a whole number from 0 to 31");
            }
        }
        if (auto it = entry.find("active"); it != entry.end()) {
            if (it->is_boolean()) {
                // Sets the flag directly to keep the build free of callbacks. For a scene,
                // LoadSceneNow calls RefreshActivation once all fields are filled.
                SceneAccess::ActiveSelf(object) = it->get<bool>();
            } else {
                Error(where, "\"active\" must be true or false");
            }
        }
        Transform& t = object.GetTransform();
        // Reused for the three properties below; each reads it only after ReadVector has
        // succeeded.
        Vector3 v;
        if (auto it = entry.find("position"); it != entry.end()) {
            if (ReadVector(*it, v, kMaxPosition)) {
                t.SetLocalPosition(v);
            } else {
                Error(where, "\"position\" must be [x, y, z], each within " + Bound(kMaxPosition));
            }
        }
        if (auto it = entry.find("rotation"); it != entry.end()) {
            if (ReadVector(*it, v, kMaxAngle)) {
                t.SetLocalRotation(Quat::Euler(v));
            } else {
                Error(where, "\"rotation\" must be Euler angles [x, y, z], each within " +
                                 Bound(kMaxAngle) + " degrees");
            }
        }
        if (auto it = entry.find("scale"); it != entry.end()) {
            if (ReadVector(*it, v, kMaxScale)) {
                t.SetLocalScale(v);
            } else {
                Error(where, "\"scale\" must be [x, y, z], each within " + Bound(kMaxScale));
            }
        }
    }

    // Attaches the component at once but only queues its fields, because they may refer to objects
    // further down the file that do not exist yet. An unknown type is reported and skipped, and
    // the object keeps its other components.
    void AddComponentEntry(GameObject& object, const json& entry, const std::string& where) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            Error(where, "a component entry needs \"type\": the component's name");
            return;
        }
        const std::string typeName = entry["type"].get<std::string>();
        const ComponentType* type = FindComponentType(typeName);
        if (!type) {
            Error(where, "unknown component type '" + typeName + "'");
            return;
        }
        Component& c = AttachQuietly(state_, object, type->Create(), *type);
        if (auto it = entry.find("enabled"); it != entry.end()) {
            if (it->is_boolean()) {
                SceneAccess::EnabledFlag(c) = it->get<bool>();
            } else {
                Error(where, "component '" + typeName + "': \"enabled\" must be true or false");
            }
        }
        // Keeps the address of the entry inside the parsed document, so `entry` must be a
        // reference into it and not a temporary copy.
        pending_.push_back({&c, &entry, where, false});
    }

    // Changes one object of an instance. Name, tag, transform and the like take effect at once,
    // while component fields wait for ApplyFields. A missing or empty "path" means the instance's
    // root.
    void ApplyOverride(GameObject& instance, const json& entry, const std::string& where) {
        if (!entry.is_object()) {
            Error(where, "an override must be a JSON object");
            return;
        }
        std::string path;
        if (auto it = entry.find("path"); it != entry.end()) {
            if (!it->is_string()) {
                Error(where, "an override's \"path\" must be a text");
                return;
            }
            path = it->get<std::string>();
        }
        GameObject* target = &instance;
        if (!path.empty()) {
            Transform* found = instance.GetTransform().Find(path);
            if (!found) {
                Error(where, "override: no object at path '" + path + "' in the instance");
                return;
            }
            target = &found->GetGameObject();
        }
        const std::string here = path.empty() ? where : where + "/" + path;
        // Runs before "component" is looked at, so these properties are applied even when the
        // component turns out to be missing.
        ApplyProperties(*target, entry, here);
        auto component = entry.find("component");
        if (component == entry.end()) {
            // Without a component an unlisted key has nowhere to go. With one, this check is
            // skipped, because such keys are taken as field names.
            for (auto it = entry.begin(); it != entry.end(); ++it) {
                if (!Allowed(kOverrideKeys, it.key())) {
                    Error(here,
                          "override: unknown key '" + it.key() + "' (fields need \"component\")");
                }
            }
            return;
        }
        if (!component->is_string()) {
            Error(here, "override: \"component\" must be a component type name");
            return;
        }
        Component* c = target->GetComponent(component->get<std::string>());
        if (!c) {
            Error(here,
                  "override: the object has no component '" + component->get<std::string>() + "'");
            return;
        }
        pending_.push_back({c, &entry, here, true});
    }

    // Two forms are understood. A path starting with "." or ".." is walked step by step from the
    // owner; other paths start at a top object of this file. Null means that nothing was found.
    GameObject* FindPath(std::string_view path, GameObject& owner) {
        if (path == "." || path.starts_with("./") || path == ".." || path.starts_with("../")) {
            GameObject* current = &owner;
            while (!path.empty() && current) {
                // From "Canvas/Panel/Button", the path "../Icon" first takes ".." and moves to
                // Panel, leaving "Icon", which is then looked up below Panel. Stepping above a
                // root makes `current` null and ends the loop.
                const std::size_t slash = path.find('/');
                const std::string_view part = path.substr(0, slash);
                // The test for npos is essential: npos + 1 wraps to 0, so substr would return the
                // whole path again and the loop would not end.
                path =
                    slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
                if (part == "." || part.empty())
                    continue;
                if (part == "..") {
                    Transform* parent = current->GetTransform().Parent();
                    current = parent ? &parent->GetGameObject() : nullptr;
                    continue;
                }
                Transform* child = current->GetTransform().Find(part);
                current = child ? &child->GetGameObject() : nullptr;
            }
            return current;
        }
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        // "Canvas/Panels/Win" is split into the top name "Canvas" and the rest "Panels/Win". When
        // several tops share a name, the search moves on to the next one if the rest is not found
        // under the first. Names are compared as they stand after properties and overrides were
        // applied.
        for (GameObject* top : tops_) {
            if (!top->IsAlive() || top->Name() != first)
                continue;
            if (slash == std::string_view::npos)
                return top;
            if (Transform* found = top->GetTransform().Find(path.substr(slash + 1))) {
                return &found->GetGameObject();
            }
        }
        return nullptr;
    }

    // Turns reference text into an object and stores it in the field. "@Canvas/Win#Button" gives
    // the place "@Canvas/Win" and the type "Button". Text without "@" is taken as a template path.
    // On failure `error` explains why, unless it is field.Set itself that returns false.
    bool Resolve(const json& value, RefField& field, GameObject& owner, std::string& error) {
        if (!value.is_string()) {
            error = "expected a reference (\"@path\", \"@path#Type\", a template path) or null";
            return false;
        }
        const std::string text = value.get<std::string>();
        const std::size_t hash = text.find('#');
        const std::string where = text.substr(0, hash);
        const std::string typeName =
            hash == std::string::npos ? std::string() : text.substr(hash + 1);
        GameObject* target = nullptr;
        if (where.starts_with("@")) {
            target = FindPath(std::string_view(where).substr(1), owner);
            if (!target) {
                error = "no object at '" + where + "'";
                return false;
            }
        } else {
            // A reference can thus be what first loads a template. The field then points at the
            // template itself, not at a copy.
            target = LoadTemplate(state_, where);
            if (!target) {
                error = "template '" + where + "' could not be loaded";
                return false;
            }
        }
        if (typeName.empty()) {
            // Without "#Type" the field decides: kind 0 takes the object, kind 1 its transform,
            // and other kinds the first component in list order that the field accepts.
            if (field.Kind() == 0)
                return field.Set(target);
            if (field.Kind() == 1)
                return field.Set(&target->GetTransform());
            for (const auto& c : target->Components()) {
                if (field.Accepts(*c))
                    return field.Set(c.get());
            }
            error = "'" + where + "' has no component of the field's type";
            return false;
        }
        if (typeName == "Transform" && field.Kind() == 1)
            return field.Set(&target->GetTransform());
        for (const auto& c : target->Components()) {
            // Both tests are needed: the name picks the component the file asked for, and Accepts
            // makes sure that the field can hold it.
            if (c->TypeName() == typeName && field.Accepts(*c))
                return field.Set(c.get());
        }
        error = "'" + where + "' has no component '" + typeName + "' of the field's type";
        return false;
    }

    EngineState& state_;
    std::string file_;
    int sceneId_;
    std::vector<GameObject*> tops_;
    std::vector<Pending> pending_;
    int errors_ = 0;
};
}  // namespace

// Returns one shared object per path, loading it on first request. A cached template that is no
// longer alive is loaded again and replaces the old entry. Callers must treat null as a failure
// that has already been logged.
GameObject* LoadTemplate(EngineState& state, const std::string& assetPath) {
    if (auto it = state.Templates.find(assetPath); it != state.Templates.end()) {
        if (it->second->IsAlive())
            return it->second;
    }
    // The list holds the templates now being built, innermost last. If A contains B and B contains
    // A, the second request for A finds it here and fails instead of recursing without end.
    // References in fields are covered too, as ApplyFields runs while the path is still listed.
    if (std::find(state.TemplatesLoading.begin(), state.TemplatesLoading.end(), assetPath) !=
        state.TemplatesLoading.end()) {
        Log::Error(assetPath + ": the template contains itself");
        return nullptr;
    }
    std::optional<json> data = ReadJsonAsset(assetPath);
    if (!data)
        return nullptr;
    if (!data->is_object() || !data->contains("root")) {
        Log::Error(assetPath + ": a template file needs \"root\": the template's object");
        return nullptr;
    }
    state.TemplatesLoading.push_back(assetPath);
    Builder builder(state, assetPath, -1);
    GameObject* root = builder.Build((*data)["root"], nullptr, "");
    if (root) {
        builder.SetScope({root});
        builder.ApplyFields();
        // Cached only once its fields are filled, so a later request gets a complete template.
        state.Templates[assetPath] = root;
    }
    state.TemplatesLoading.pop_back();
    return root;
}

// Both the reading and the shape of the file are checked before anything is destroyed, so a bad
// scene file leaves the current scene running. After that point the result is true even if single
// objects fail; those are logged and left out.
bool LoadSceneNow(EngineState& state, const std::string& name) {
    const std::string file = "scenes/" + name + ".json";
    std::optional<json> data = ReadJsonAsset(file);
    if (!data) {
        Log::Error("Scene '" + name + "' was not loaded");
        return false;
    }
    if (!data->is_object() || !data->contains("objects") || !(*data)["objects"].is_array()) {
        Log::Error(file + ": a scene file needs \"objects\": an array of objects");
        Log::Error("Scene '" + name + "' was not loaded");
        return false;
    }
    DestroySceneObjects(state);
    state.ActiveScene = name;
    // The id is taken before the Builder is made, because the Builder copies it. With NextSceneId
    // at 5, this scene gets 5 and the next one 6.
    state.ActiveSceneId = state.NextSceneId++;
    state.FirstSceneLoaded = true;

    Builder builder(state, file, state.ActiveSceneId);
    std::vector<GameObject*> tops;
    for (const json& entry : (*data)["objects"]) {
        const std::string top =
            entry.is_object() && entry.contains("name") && entry["name"].is_string()
                ? entry["name"].get<std::string>()
                : std::string();
        if (GameObject* object = builder.Build(entry, nullptr, top))
            tops.push_back(object);
    }
    // Done after the loop, so a field of the first object can refer to the last one.
    builder.SetScope(tops);
    builder.ApplyFields();
    for (GameObject* top : tops) {
        // Activation is the last step, so objects go live with their fields filled. The test
        // guards against a top object whose life ended in the meantime, for instance while an
        // earlier one was activated.
        if (top->IsAlive())
            RefreshActivation(state, *top);
    }
    return true;
}

// ----- SceneManager -----

namespace {
std::string ScenesFolder() {
    return Storage::AssetsFolder() + "/scenes";
}
}  // namespace

const std::string& LoadOperation::SceneName() const {
    static const std::string none;
    return state_ ? state_->Scene : none;
}

// Only queues the load and returns a handle that shares its state with the queue. Names containing
// "/" are refused, which keeps scenes directly inside the scenes folder. The error_code makes a
// failed file check count as "not found" instead of throwing.
LoadOperation SceneManager::LoadScene(std::string_view name) {
    auto op = std::make_shared<LoadOperation::State>();
    op->Scene = std::string(name);
    EngineState* state = CurrentState();
    std::error_code error;
    if (!state || name.empty() || name.find('/') != std::string_view::npos ||
        !std::filesystem::is_regular_file(ScenesFolder() + "/" + std::string(name) + ".json",
                                          error)) {
        Log::Error("LoadScene: scene '" + std::string(name) + "' is not in the build");
        // Marked done as well as failed, so code waiting for the operation to finish does not wait
        // forever.
        op->Done = true;
        op->Failed = true;
        return LoadOperation(op);
    }
    // One name is pending at a time, but each request keeps its own operation: after "A" and then
    // "B", the pending scene is "B" and both operations are in the list.
    state->PendingScene = std::string(name);
    state->PendingLoads.push_back(op);
    return LoadOperation(op);
}

const std::string& SceneManager::ActiveSceneName() {
    static const std::string none;
    EngineState* state = CurrentState();
    return state ? state->ActiveScene : none;
}

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> names;
    std::error_code error;
    // With an error_code, a missing folder gives an empty range and so an empty list. Directory
    // order is unspecified, hence the sort below.
    for (const auto& entry : std::filesystem::directory_iterator(ScenesFolder(), error)) {
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

Event<const std::string&>& SceneManager::OnSceneLoaded() {
    static Event<const std::string&> detached;  // used only when no engine exists
    EngineState* state = CurrentState();
    return state ? state->SceneLoaded : detached;
}

// ----- Resources -----

bool Resources::LoadInto(std::string_view name, StructField& target) {
    // The name comes without folder or extension: "bees" reads "resources/bees.json". False means
    // the file was unusable and the target was not touched; the outcome of reading single fields
    // does not affect the result.
    const std::string file = "resources/" + std::string(name) + ".json";
    std::optional<json> data = ReadJsonAsset(file);
    if (!data)
        return false;
    if (!data->is_object()) {
        Log::Error(file + ": a resource file must hold a JSON object");
        return false;
    }
    FieldReadContext context;
    context.File = file;
    context.ResolveRef = [](const json&, RefField&, std::string& error) {
        error = "resources cannot refer to scene objects";
        return false;
    };
    ReadFields(*data, target, context);
    return true;
}

// ----- fields as JSON (state dumps) -----

namespace {
// Writes a reference in the form Resolve reads. An object and its transform both give the plain
// path, while a component adds "#" and its type name. A null target becomes JSON null.
json PathOf(Object* target) {
    if (!target)
        return nullptr;
    EngineState* state = CurrentState();
    GameObject* object = dynamic_cast<GameObject*>(target);
    std::string suffix;
    if (auto* t = dynamic_cast<Transform*>(target)) {
        object = &t->GetGameObject();
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        object = &c->GetGameObject();
        suffix = "#" + std::string(c->TypeName());
    }
    if (!object)
        return nullptr;
    // Anything inside a template is written with the path of the template's file. The map is keyed
    // by path, so the root has to be searched for among its values; if it is not there, the "@"
    // form below is used.
    if (object->IsTemplate() && state) {
        const GameObject* root = &object->GetTransform().Root().GetGameObject();
        for (const auto& [path, tpl] : state->Templates) {
            if (tpl == root)
                return path + suffix;
        }
    }
    return "@" + HierarchyPath(*object) + suffix;
}
}  // namespace

json FieldsToJson(Component& component) {
    return WriteFields(component, PathOf);
}

json FieldsToJson(StructField& fields) {
    return WriteFields(fields, PathOf);
}
