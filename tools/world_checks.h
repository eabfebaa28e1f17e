#pragma once
// What the game assumes of its worlds, on top of the level checks: every sprite, template and
// scene name that content files refer to exists; each world scene has the object pools the game
// asks for; the level table reaches every world; every world is closed in (from the start, the
// bee meets an obstacle on every side and above); the in-level screen has a progress mark for
// each person of the largest level. Used by level_checks.h.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/Maps.h"
#include "game/ui/UIPanelGame.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace world_checks {

// The object pools the game's code spawns from in a level scene.
inline const std::vector<std::string>& PoolTags() {
    static const std::vector<std::string> tags = {"Blood", "Impact"};
    return tags;
}

namespace detail {

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in, nullptr, false);
}

// Calls `visit` on every (key, value) pair inside `node`, depth first.
inline void Walk(const nlohmann::json& node,
                 const std::function<void(const std::string&, const nlohmann::json&)>& visit) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            visit(key, value);
            Walk(value, visit);
        }
    } else if (node.is_array()) {
        for (const auto& value : node)
            Walk(value, visit);
    }
}

}  // namespace detail

// Checks the content files of `assets` as written: each problem is reported through `add` with
// the file (relative to the assets folder) and what is wrong.
inline void CheckReferences(
    const std::filesystem::path& assets,
    const std::function<void(const std::string&, const std::string&)>& add) {
    std::set<std::string> sprites;
    const nlohmann::json sheet = detail::ReadJson(assets / "art" / "sprites.json");
    if (sheet.is_object() && sheet.contains("sprites") && sheet.at("sprites").is_array()) {
        for (const auto& sprite : sheet.at("sprites")) {
            if (sprite.is_object() && sprite.contains("name") && sprite.at("name").is_string())
                sprites.insert(sprite.at("name").get<std::string>());
        }
    } else {
        add("art/sprites.json", "the sprite sheet cannot be read");
    }
    std::vector<std::filesystem::path> files;
    for (const char* folder : {"scenes", "prefabs", "data"}) {
        std::error_code ignored;
        for (std::filesystem::recursive_directory_iterator it(assets / folder, ignored), end;
             it != end; it.increment(ignored)) {
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.push_back(it->path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        const std::string file = std::filesystem::relative(path, assets).generic_string();
        const nlohmann::json content = detail::ReadJson(path);
        if (content.is_discarded()) {
            add(file, "not JSON");
            continue;
        }
        const auto sprite = [&](const nlohmann::json& name) {
            if (!name.is_string())
                return;
            const std::string text = name.get<std::string>();
            // "camera:NAME" is the picture of a camera, not a sprite.
            if (!text.empty() && text.rfind("camera:", 0) != 0 && !sprites.count(text))
                add(file, "sprite \"" + text + "\" is not in art/sprites.json");
        };
        detail::Walk(content, [&](const std::string& key, const nlohmann::json& value) {
            if (key == "Sprite") {
                sprite(value);
            } else if (key == "Emojis" && value.is_array()) {
                for (const auto& name : value)
                    sprite(name);
            } else if (value.is_string()) {
                const std::string text = value.get<std::string>();
                const bool reference = text.size() > 5 &&
                                       text.compare(text.size() - 5, 5, ".json") == 0 &&
                                       text.find('@') == std::string::npos;
                if (reference && !std::filesystem::is_regular_file(assets / text))
                    add(file, "\"" + key + "\" names the missing template " + text);
            }
        });
        if (file.rfind("scenes/", 0) == 0 && file != "scenes/Splash.json") {
            std::set<std::string> tags;
            detail::Walk(content, [&](const std::string& key, const nlohmann::json& value) {
                if (key == "pools" && value.is_array()) {
                    for (const auto& pool : value) {
                        if (pool.is_object() && pool.contains("tag") && pool.at("tag").is_string())
                            tags.insert(pool.at("tag").get<std::string>());
                    }
                }
            });
            for (const std::string& tag : PoolTags()) {
                if (!tags.count(tag))
                    add(file, "the scene has no object pool \"" + tag + "\"");
            }
        }
    }
}

// The worlds the table never reaches, by scene name; and each world's scene file must exist.
inline void CheckTableReachesEveryWorld(
    const std::filesystem::path& assets, const std::set<std::string>& reached,
    const std::function<void(const std::string&, const std::string&)>& add) {
    for (const auto& [name, value] : EnumNames(Maps{})) {
        const std::string scene(name);
        if (!reached.count(scene))
            add("data/levels.json", "no level is played in the world " + scene);
        if (!std::filesystem::is_regular_file(assets / "scenes" / (scene + ".json")))
            add("scenes/" + scene + ".json", "the world's scene file is missing");
    }
}

// In the loaded world scene: from `start`, a ray along each side and straight up meets a solid
// "Obstacle" collider, so the bee cannot leave the playfield.
inline void CheckBounds(const std::string& file, Vector3 start,
                        const std::function<void(const std::string&, const std::string&)>& add) {
    const std::vector<std::pair<const char*, Vector3>> sides = {
        {"ahead", Vector3(0, 0, 1)},      {"behind", Vector3(0, 0, -1)},
        {"left", Vector3(-1, 0, 0)},      {"right", Vector3(1, 0, 0)},
        {"above", Vector3(0, 1, 0)},      {"ahead left", Vector3(-1, 0, 1)},
        {"ahead right", Vector3(1, 0, 1)}};
    for (const auto& [side, direction] : sides) {
        const Vector3 along = Vec3::Normalize(direction);
        Vector3 from = start;
        bool closed = false;
        // Walk through whatever is not a wall (scenery that is not solid, people, triggers).
        for (int hop = 0; hop < 64 && !closed; ++hop) {
            RaycastHit hit;
            if (!Physics::Raycast(from, along, hit, 300, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore))
                break;
            const Collider* wall = hit.GetCollider();
            if (wall && wall->CompareTag("Obstacle") && !wall->IsTrigger() &&
                !wall->AttachedRigidbody())
                closed = true;
            from = hit.Point + along * 0.05f;
        }
        if (!closed)
            add(file,
                std::string("the world is open ") + side + " of the start: the bee can fly away");
    }
}

// In the loaded scene: the in-level screen has at least `people` progress marks.
inline void CheckProgressMarks(
    const std::string& file, std::size_t people,
    const std::function<void(const std::string&, const std::string&)>& add) {
    const VeskStudios::UIPanelGame* hud = FindObjectOfType<VeskStudios::UIPanelGame>(true);
    if (!hud || !hud->TargetProgressParent) {
        add(file, "the scene has no in-level screen with progress marks");
        return;
    }
    const auto marks = static_cast<std::size_t>(hud->TargetProgressParent->ChildCount());
    if (marks < people)
        add(file, "the in-level screen has " + std::to_string(marks) +
                      " progress marks, but a level has " + std::to_string(people) + " people");
}

}  // namespace world_checks
