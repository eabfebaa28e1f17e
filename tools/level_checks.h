#pragma once
// What the game assumes of its shipped content, checked by booting a real engine over an assets
// folder: the boot scene holds GameInit, SplashController and the level table; the level table is
// not empty; every entry's world scene exists and holds an active
// "StartingObjects" object, and the game places the entry's content in it; every content template
// starts with its start marker (child 0, named "StartMarker", no components) and holds only
// well-formed people (one model child per character type, then a skeleton of at least three bodies
// joined to their parent bone's body);
// the bee has one model child per skin and every follower as many; the hive has its models. The
// unlock catalogue (data/unlocks.json) and the models agree: every catalogued skin and hive has its
// model under the bee, every follower, the hive and the preview stage of every level scene, every
// model but the default one (0) has its record, skin 2 (the first unlock) is there, and every item
// has its button on the skins screen. Errors the engine logs while loading count as problems too
// (among them a position, rotation or scale that is not a finite number within the loader's
// bounds, or a number no float can hold).
// Used by the validate_levels program and its test.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine_modules.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_loader.h"
#include "engine/sdk/analytics_local.h"
#include "engine/sdk/social_local.h"
#include "game/core/Singleton.h"
#include "game/flow/GameManager.h"
#include "game/flow/LevelController.h"
#include "game/level/PlayerController.h"
#include "game/level/StartHive.h"
#include "game/level/Target.h"
#include "game/level/TargetCamera.h"
#include "game/progression/UnlockMgr.h"
#include "game/save/SaveMgr.h"
#include "game/ui/SkinSelectButton.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "world_checks.h"

namespace level_checks {

// One fault of the content: the asset file it is in (relative to the assets folder) and what is
// wrong.
struct Problem {
    std::string File;
    std::string What;
};

inline constexpr const char* TablePath = "data/levels.json";
inline constexpr const char* BeePath = "prefabs/bee.json";
inline constexpr const char* HivePath = "prefabs/hive.json";
inline constexpr const char* BootScene = "Splash";
inline constexpr const char* UnlocksPath = "data/unlocks.json";

namespace detail {

// Collects problems, and turns the engine's logged errors into problems of the file being loaded.
class Report {
public:
    void Add(const std::string& file, const std::string& what) {
        problems_.push_back({file, what});
    }
    // Every error logged since the last call belongs to `file`, or to the asset file it names
    // first ("prefabs/levels/level_03.json: object ...": a template loaded on the way).
    void TakeLoggedErrors(const std::string& file) {
        for (const LogEntry& entry : Log::Entries()) {
            if (entry.Level == LogLevel::Error)
                Add(NamedAsset(entry.Text).value_or(file), "engine error: " + entry.Text);
        }
        Log::Clear();
    }
    std::vector<Problem> Take() { return std::move(problems_); }

private:
    static std::optional<std::string> NamedAsset(const std::string& text) {
        const std::size_t end = text.find(".json: ");
        if (end == std::string::npos || text.find(' ') < end)
            return std::nullopt;
        const std::string path = text.substr(0, end + 5);
        if (!std::filesystem::is_regular_file(std::filesystem::path(Storage::AssetsFolder()) /
                                              path))
            return std::nullopt;
        return path;
    }

    std::vector<Problem> problems_;
};

// The component types of the objects of a scene or template file, the templates it instantiates
// included (`hops` bounds how deep templates may contain templates).
inline void CollectComponentTypes(const nlohmann::json& object, std::set<std::string>& types,
                                  int hops) {
    if (!object.is_object())
        return;
    if (const auto components = object.find("components");
        components != object.end() && components->is_array()) {
        for (const nlohmann::json& component : *components) {
            if (component.is_object() && component.contains("type") &&
                component["type"].is_string())
                types.insert(component["type"].get<std::string>());
        }
    }
    if (const auto prefab = object.find("prefab");
        prefab != object.end() && prefab->is_string() && hops > 0) {
        const std::optional<std::string> text = Storage::ReadAsset(prefab->get<std::string>());
        const nlohmann::json tpl =
            text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
        if (tpl.is_object() && tpl.contains("root"))
            CollectComponentTypes(tpl["root"], types, hops - 1);
    }
    if (const auto children = object.find("children");
        children != object.end() && children->is_array()) {
        for (const nlohmann::json& child : *children)
            CollectComponentTypes(child, types, hops);
    }
}

// The boot scene holds the components that start the game: without GameInit nothing is loaded,
// without SplashController the splash never gives way to the level, without LevelController no
// level is known.
inline void CheckBootScene(Report& report) {
    const std::string file = std::string("scenes/") + BootScene + ".json";
    const std::optional<std::string> text = Storage::ReadAsset(file);
    const nlohmann::json scene =
        text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        report.Add(file, "the boot scene cannot be read");
        Log::Clear();
        return;
    }
    std::set<std::string> types;
    for (const nlohmann::json& object : scene["objects"]) {
        if (object.value("active", true))
            CollectComponentTypes(object, types, 8);
    }
    for (const char* needed : {"GameInit", "SplashController", "LevelController"}) {
        if (!types.count(needed))
            report.Add(file, std::string("the boot scene has no active ") + needed);
    }
    Log::Clear();
}

// A fresh start of the static holders the game keeps between engines.
inline void ResetGameStatics() {
    ResetSingletons();
    SaveMgr::ResetStaticState();
    Settings::Unload();
    LocalAnalytics::Instance().Reset();
    LocalSocialSdk::Instance().Reset();
    GameManager::ResetStaticFlags();
}

// The TargetPrefab texts of the table file, in entry order, to name the templates in reports.
inline std::vector<std::string> TemplatePaths() {
    std::vector<std::string> paths;
    const std::optional<std::string> text = Storage::ReadAsset(TablePath);
    if (!text)
        return paths;
    const nlohmann::json table = nlohmann::json::parse(*text, nullptr, false);
    if (!table.is_object() || !table.contains("root") || !table["root"].is_object())
        return paths;
    const nlohmann::json& root = table["root"];
    if (!root.contains("components") || !root["components"].is_array())
        return paths;
    for (const nlohmann::json& component : root["components"]) {
        if (!component.is_object() || component.value("type", "") != "LevelController" ||
            !component.contains("Levels") || !component["Levels"].is_array())
            continue;
        for (const nlohmann::json& entry : component["Levels"]) {
            std::string path;
            if (entry.is_object() && entry.contains("TargetPrefab") &&
                entry["TargetPrefab"].is_string())
                path = entry["TargetPrefab"].get<std::string>();
            paths.push_back(path.substr(0, path.find('#')));
        }
    }
    return paths;
}

// One person of a placed level, after its first frame.
inline void CheckPerson(Report& report, const std::string& file, const Target& person) {
    const std::string who = "person \"" + person.Name() + "\": ";
    const int type = static_cast<int>(person.Type);
    if (type < 0 || type >= Target::TypeCount)
        report.Add(file, who + "character type " + std::to_string(type) + " has no model");
    const Transform& root = person.GetTransform();
    if (root.ChildCount() != Target::TypeCount + 1) {
        report.Add(file, who + "has " + std::to_string(root.ChildCount()) + " children, expected " +
                             std::to_string(Target::TypeCount) +
                             " model children (one per character type) and the skeleton");
        return;
    }
    for (int i = 0; i < Target::TypeCount; ++i) {
        const GameObject& model = root.GetChild(i)->GetGameObject();
        const std::string_view expected = Target::NameOf(static_cast<Target::Types>(i));
        if (model.Name() != expected)
            report.Add(file, who + "model child " + std::to_string(i) + " is \"" + model.Name() +
                                 "\", expected \"" + std::string(expected) + "\"");
        else if (!model.GetComponentInChildren<Renderer>(true))
            report.Add(file, who + "model child \"" + model.Name() + "\" draws nothing");
    }
    const GameObject& skeleton = root.GetChild(Target::TypeCount)->GetGameObject();
    const std::vector<Rigidbody*> bodies = skeleton.GetComponentsInChildren<Rigidbody>(true);
    if (static_cast<int>(bodies.size()) < Target::MinRagdollBodies) {
        report.Add(file, who + "the ragdoll has " + std::to_string(bodies.size()) +
                             " bodies, at least " + std::to_string(Target::MinRagdollBodies) +
                             " are needed");
        return;
    }
    for (std::size_t i = 1; i < bodies.size(); ++i) {
        const Joint* joint = bodies[i]->GetComponent<Joint>();
        const Transform* parent = bodies[i]->GetTransform().Parent();
        const Rigidbody* parentBody = parent ? parent->GetComponent<Rigidbody>() : nullptr;
        if (!joint)
            report.Add(file, who + "ragdoll body \"" + bodies[i]->Name() + "\" has no joint");
        else if (!parentBody || joint->ConnectedBody.Get() != parentBody)
            report.Add(file, who + "ragdoll body \"" + bodies[i]->Name() +
                                 "\" is not joined to its parent bone's body");
    }
}

// One content template of the table: its start marker and its people, as the game copies them.
inline void CheckLevelTemplate(Report& report, const std::string& file, const GameObject& level) {
    const Transform& root = level.GetTransform();
    if (root.ChildCount() == 0) {
        report.Add(file, "no start marker: the level content has no children");
    } else {
        const GameObject& marker = root.GetChild(0)->GetGameObject();
        if (marker.Name() != "StartMarker" || !marker.Components().empty())
            report.Add(file, "no start marker: child 0 is \"" + marker.Name() +
                                 "\", expected an empty object named \"StartMarker\"");
    }
    const std::vector<Target*> people = level.GetComponentsInChildren<Target>(true);
    if (people.empty())
        report.Add(file, "the level holds no person");
    for (const Target* person : people)
        CheckPerson(report, file, *person);
    report.TakeLoggedErrors(file);
}

// Whether every child of `models` draws something; reports the ones that do not.
inline void CheckModels(Report& report, const std::string& file, const std::string& what,
                        const Transform& models) {
    for (int i = 0; i < models.ChildCount(); ++i) {
        const GameObject& model = models.GetChild(i)->GetGameObject();
        if (!model.GetComponentInChildren<Renderer>(true))
            report.Add(file, what + " model child " + std::to_string(i) + " (\"" + model.Name() +
                                 "\") draws nothing");
    }
}

// The unlock catalogue as the data file holds it.
struct Catalogue {
    std::vector<UnlockSO> Skins;
    std::vector<UnlockSO> Hives;
    int SkinModels = -1;  // the bee's skin models; -1 when the bee could not be read
    int HiveModels = -1;  // the hive's hive models; -1 when the hive could not be read
};

inline std::string Describe(const UnlockSO& item) {
    return std::string(item.Type == UnlockType::Hive ? "hive " : "skin ") +
           std::to_string(item.Id) + " (\"" + item.Name + "\")";
}

// The catalogue's own soundness: records of the right kind, Ids from 1 without repeats, a name and
// a description each, and the first unlock's skin among them.
inline Catalogue CheckCatalogue(Report& report, EngineState& state) {
    Catalogue catalogue;
    GameObject* file = LoadTemplate(state, UnlocksPath);
    const UnlockMgr* unlocks = file ? file->GetComponent<UnlockMgr>() : nullptr;
    if (!unlocks) {
        report.Add(UnlocksPath, "the unlock catalogue has no UnlockMgr");
        report.TakeLoggedErrors(UnlocksPath);
        return catalogue;
    }
    catalogue.Skins = unlocks->SkinUnlocks;
    catalogue.Hives = unlocks->HiveUnlocks;
    const auto checkList = [&](const std::vector<UnlockSO>& list, UnlockType type,
                               const char* listName) {
        std::set<int> seen;
        for (const UnlockSO& item : list) {
            const std::string who = Describe(item);
            if (item.Type != type)
                report.Add(UnlocksPath, who + " in " + listName + " is of the other kind");
            if (item.Id < 1)
                report.Add(UnlocksPath, who + " in " + listName +
                                            ": Ids start at 1, 0 is the default everyone owns");
            if (!seen.insert(item.Id).second)
                report.Add(UnlocksPath, who + " in " + listName + " is listed twice");
            if (item.Name.empty() || item.Desc.empty())
                report.Add(UnlocksPath,
                           who + " in " + listName + " needs a name and a description");
        }
    };
    checkList(catalogue.Skins, UnlockType::Skin, "SkinUnlocks");
    checkList(catalogue.Hives, UnlockType::Hive, "HiveUnlocks");
    bool firstSkin = false;
    for (const UnlockSO& item : catalogue.Skins)
        firstSkin = firstSkin || item.Id == UnlockMgr::FirstSkin;
    if (!firstSkin)
        report.Add(UnlocksPath, "skin " + std::to_string(UnlockMgr::FirstSkin) +
                                    ", the first unlock of a new game, is not in SkinUnlocks");
    report.TakeLoggedErrors(UnlocksPath);
    return catalogue;
}

// Whether the catalogue's records of one kind and the models of the template that defines them
// (the bee's skins, the hive's hives) agree: every record has its model (child Id) and every model
// after the default one (child 0) has its record. Reported against the catalogue.
inline void CheckModelsAgree(Report& report, const std::string& where, const Transform& models,
                             const std::vector<UnlockSO>& records, const char* kind) {
    std::set<int> ids;
    for (const UnlockSO& item : records) {
        ids.insert(item.Id);
        if (item.Id >= models.ChildCount())
            report.Add(UnlocksPath, Describe(item) + " has no model: " + where + " has " +
                                        std::to_string(models.ChildCount()) + " " + kind +
                                        " models");
    }
    for (int i = 1; i < models.ChildCount(); ++i) {
        if (!ids.count(i))
            report.Add(UnlocksPath, std::string(kind) + " model " + std::to_string(i) + " of " +
                                        where + " has no record");
    }
}

inline void CheckBee(Report& report, EngineState& state, Catalogue& catalogue) {
    GameObject* bee = LoadTemplate(state, BeePath);
    const PlayerController* player =
        bee ? bee->GetComponentInChildren<PlayerController>(true) : nullptr;
    if (!player) {
        report.Add(BeePath, "the bee template has no PlayerController");
        report.TakeLoggedErrors(BeePath);
        return;
    }
    if (!player->Mesh || player->Mesh->GetTransform().ChildCount() == 0) {
        report.Add(BeePath, "the bee has no skin models (Mesh is missing or empty)");
        report.TakeLoggedErrors(BeePath);
        return;
    }
    const Transform& skins = player->Mesh->GetTransform();
    CheckModels(report, BeePath, "skin", skins);
    catalogue.SkinModels = skins.ChildCount();
    CheckModelsAgree(report, "the bee", skins, catalogue.Skins, "skin");
    if (!player->Followers) {
        report.Add(BeePath, "the bee has no Followers group");
    } else {
        const Transform& followers = *player->Followers;
        if (followers.ChildCount() < PlayerController::MaxFollowers)
            report.Add(BeePath, "the bee has " + std::to_string(followers.ChildCount()) +
                                    " follower bees, the hive upgrade shows up to " +
                                    std::to_string(PlayerController::MaxFollowers));
        for (int i = 0; i < followers.ChildCount(); ++i) {
            const Transform& follower = *followers.GetChild(i);
            if (follower.ChildCount() != skins.ChildCount())
                report.Add(BeePath, "follower \"" + follower.GetGameObject().Name() + "\" has " +
                                        std::to_string(follower.ChildCount()) +
                                        " skin models, the bee has " +
                                        std::to_string(skins.ChildCount()));
            CheckModels(report, BeePath,
                        "follower \"" + follower.GetGameObject().Name() + "\" skin", follower);
        }
    }
    report.TakeLoggedErrors(BeePath);
}

inline void CheckHive(Report& report, EngineState& state, Catalogue& catalogue) {
    GameObject* hive = LoadTemplate(state, HivePath);
    const StartHive* start = hive ? hive->GetComponentInChildren<StartHive>(true) : nullptr;
    if (!start) {
        report.Add(HivePath, "the hive template has no StartHive");
    } else if (!start->MeshParent || start->MeshParent->ChildCount() == 0) {
        report.Add(HivePath, "the hive has no hive models (MeshParent is missing or empty)");
    } else {
        CheckModels(report, HivePath, "hive", *start->MeshParent);
        catalogue.HiveModels = start->MeshParent->ChildCount();
        CheckModelsAgree(report, "the hive", *start->MeshParent, catalogue.Hives, "hive");
    }
    report.TakeLoggedErrors(HivePath);
}

// What a level scene holds for the unlocks, checked once per scene: the catalogue instance, the
// preview stage's skin and hive models, and one skins-screen button per item.
inline void CheckUnlocksInScene(Report& report, const std::string& file,
                                const Catalogue& catalogue) {
    const UnlockMgr* unlocks = FindObjectOfType<UnlockMgr>(true);
    if (!unlocks)
        report.Add(
            file, std::string("the scene holds no UnlockMgr (an instance of ") + UnlocksPath + ")");
    else if (unlocks->SkinUnlocks != catalogue.Skins || unlocks->HiveUnlocks != catalogue.Hives)
        report.Add(file, std::string("the scene's UnlockMgr differs from ") + UnlocksPath);

    const TargetCamera* stage = FindObjectOfType<TargetCamera>(true);
    if (!stage || !stage->SkinParent || !stage->HiveParent) {
        report.Add(file, "the scene has no preview stage (TargetCamera) with skin and hive models");
    } else {
        const auto sameCount = [&](const Transform& models, int expected, const char* kind,
                                   const char* owner) {
            if (expected >= 0 && models.ChildCount() != expected)
                report.Add(file, "the preview stage has " + std::to_string(models.ChildCount()) +
                                     " " + kind + " models, " + owner + " has " +
                                     std::to_string(expected));
        };
        sameCount(*stage->SkinParent, catalogue.SkinModels, "skin", "the bee");
        sameCount(*stage->HiveParent, catalogue.HiveModels, "hive", "the hive");
        CheckModels(report, file, "preview stage skin", *stage->SkinParent);
        CheckModels(report, file, "preview stage hive", *stage->HiveParent);
    }

    using VeskStudios::SkinSelectButton;
    using VeskStudios::UIPanelSkins;
    const std::vector<SkinSelectButton*> buttons = FindObjectsOfType<SkinSelectButton>(true);
    const auto checkButtons = [&](const std::vector<UnlockSO>& records, UIPanelSkins::Type type) {
        std::set<int> ids = {0};
        for (const UnlockSO& item : records)
            ids.insert(item.Id);
        std::set<int> found;
        for (const SkinSelectButton* button : buttons) {
            if (button->SkinType != type)
                continue;
            if (!ids.count(button->Id))
                report.Add(file, "skins screen button \"" + button->Name() + "\" is for " +
                                     UIPanelSkins::Caption(type) + " item " +
                                     std::to_string(button->Id) + ", which has no record");
            if (!found.insert(button->Id).second)
                report.Add(file, "skins screen: two buttons for " + UIPanelSkins::Caption(type) +
                                     " item " + std::to_string(button->Id));
        }
        for (int id : ids) {
            if (!found.count(id))
                report.Add(file, "skins screen: no button for " + UIPanelSkins::Caption(type) +
                                     " item " + std::to_string(id));
        }
    };
    checkButtons(catalogue.Skins, UIPanelSkins::Type::Skins);
    checkButtons(catalogue.Hives, UIPanelSkins::Type::Hives);
}

// Level `index` played as the game plays it: its world scene loaded with the save record at that
// level, so the game manager places the level's content and moves "StartingObjects" onto its
// start marker; then every person standing in the scene has taken its ragdoll bodies.
inline void CheckLevelInScene(Report& report, Engine& engine, int index, const std::string& scene,
                              const std::string& level, const Catalogue& catalogue,
                              std::set<std::string>& faultyScenes,
                              std::set<std::string>& reportedErrors,
                              std::set<std::string>& checkedScenes) {
    const std::string file = "scenes/" + scene + ".json";
    const std::string during = "level " + std::to_string(index) + " (" + level + "): ";
    if (scene.empty()) {
        report.Add(TablePath, "entry " + std::to_string(index) + " names no world scene");
        return;
    }
    if (!std::filesystem::is_regular_file(std::filesystem::path(Storage::AssetsFolder()) / file)) {
        if (faultyScenes.insert(scene).second)
            report.Add(file, "the scene file is missing");
        return;
    }
    if (!SaveMgr::Data)
        SaveMgr::Load();
    SaveMgr::Data->Level = index;
    SceneManager::LoadScene(scene);
    engine.Frame(1.0 / 60.0);
    if (SceneManager::ActiveSceneName() != scene) {
        if (faultyScenes.insert(scene).second)
            report.Add(file, "the scene cannot be loaded");
        report.TakeLoggedErrors(file);
        return;
    }
    if (!GameObject::Find("StartingObjects") && faultyScenes.insert(scene).second)
        report.Add(file, "the scene has no active \"StartingObjects\" object");
    if (checkedScenes.insert(scene).second)
        CheckUnlocksInScene(report, file, catalogue);
    engine.Frame(1.0 / 60.0);
    for (const Target* person : FindObjectsOfType<Target>()) {
        if (static_cast<int>(person->RigidBodies.size()) < Target::MinRagdollBodies)
            report.Add(level, "person \"" + person->Name() + "\" took " +
                                  std::to_string(person->RigidBodies.size()) +
                                  " ragdoll bodies when placed in " + file);
    }
    // An error every level of the scene raises is reported once, with the first level raising it.
    for (const LogEntry& entry : Log::Entries()) {
        if (entry.Level == LogLevel::Error && reportedErrors.insert(file + entry.Text).second)
            report.Add(file, during + "engine error: " + entry.Text);
    }
    Log::Clear();
}

// The world rules (world_checks.h): references, pools, every world reached, bounds and progress
// marks, with each world scene loaded once at the first level played in it.
inline void CheckWorlds(Report& report, Engine& engine, const LevelController& catalogue,
                        const std::string& assetsFolder) {
    const auto add = [&](const std::string& file, const std::string& what) {
        report.Add(file, what);
    };
    world_checks::CheckReferences(assetsFolder, add);
    std::set<std::string> reached;
    std::size_t largest = 0;
    for (const LevelController::Level& entry : catalogue.Levels) {
        reached.insert(std::string(ToString(entry.Map)));
        if (entry.TargetPrefab) {
            largest =
                std::max(largest, entry.TargetPrefab->GetComponentsInChildren<Target>(true).size());
        }
    }
    world_checks::CheckTableReachesEveryWorld(assetsFolder, reached, add);
    std::set<std::string> seen;
    for (std::size_t i = 0; i < catalogue.Levels.size(); ++i) {
        const std::string scene(ToString(catalogue.Levels[i].Map));
        const std::string file = "scenes/" + scene + ".json";
        if (scene.empty() || !seen.insert(scene).second ||
            !std::filesystem::is_regular_file(std::filesystem::path(assetsFolder) / file))
            continue;
        SaveMgr::Data->Level = static_cast<int>(i);
        SceneManager::LoadScene(scene);
        engine.Frame(1.0 / 60.0);
        engine.Frame(1.0 / 60.0);
        if (SceneManager::ActiveSceneName() != scene)
            continue;
        if (const GameObject* start = GameObject::Find("StartingObjects"))
            world_checks::CheckBounds(file, start->GetTransform().Position(), add);
        world_checks::CheckProgressMarks(file, largest, add);
        Log::Clear();
    }
}

}  // namespace detail

// Checks the content of `assetsFolder` on an engine of its own, with a temporary persistent data
// folder that is removed afterwards. Every problem found, in the order found; empty when all is
// well.
inline std::vector<Problem> CheckContent(const std::string& assetsFolder) {
    detail::Report report;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "beeline-validate-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        report.Add(".", "cannot make a temporary data folder");
        return report.Take();
    }
    const std::filesystem::path data = pattern;
    Storage::SetAssetsFolder(assetsFolder);
    Storage::SetDataFolder(data.string());
    Log::SetEchoToStderr(false);
    Log::Clear();
    ClearStartupHooks();
    detail::ResetGameStatics();
    {
        Engine engine;
        InstallEngineModules(engine);
        engine.SetScreenSize(1080, 1920);
        SaveMgr::Load();
        engine.Frame(1.0 / 60.0);
        report.TakeLoggedErrors("(start-up)");
        detail::CheckBootScene(report);

        GameObject* table = LoadTemplate(engine.State(), TablePath);
        const LevelController* catalogue = table ? table->GetComponent<LevelController>() : nullptr;
        if (!catalogue) {
            report.Add(TablePath, "the level table has no LevelController");
        } else if (catalogue->Levels.empty()) {
            report.Add(TablePath, "the level table is empty");
        }
        report.TakeLoggedErrors(TablePath);

        const std::vector<std::string> paths = detail::TemplatePaths();
        const std::size_t count = catalogue ? catalogue->Levels.size() : 0;
        std::vector<std::string> names;
        for (std::size_t i = 0; i < count; ++i) {
            const LevelController::Level& entry = catalogue->Levels[i];
            names.push_back(i < paths.size() && !paths[i].empty()
                                ? paths[i]
                                : std::string(TablePath) + " entry " + std::to_string(i));
            if (!entry.TargetPrefab)
                report.Add(TablePath, "entry " + std::to_string(i) + " has no content template");
            else
                detail::CheckLevelTemplate(report, names[i], *entry.TargetPrefab.Get());
        }
        detail::Catalogue unlocks = detail::CheckCatalogue(report, engine.State());
        detail::CheckBee(report, engine.State(), unlocks);
        detail::CheckHive(report, engine.State(), unlocks);
        std::set<std::string> faultyScenes;
        std::set<std::string> reportedErrors;
        std::set<std::string> checkedScenes;
        for (std::size_t i = 0; i < count; ++i) {
            // The entries stay valid: the table template is never part of a scene.
            const LevelController::Level& entry = catalogue->Levels[i];
            if (entry.TargetPrefab)
                detail::CheckLevelInScene(report, engine, static_cast<int>(i),
                                          std::string(ToString(entry.Map)), names[i], unlocks,
                                          faultyScenes, reportedErrors, checkedScenes);
        }
        if (catalogue)
            detail::CheckWorlds(report, engine, *catalogue, assetsFolder);
        engine.Shutdown();
        report.TakeLoggedErrors("(shutdown)");
    }
    ClearStartupHooks();
    detail::ResetGameStatics();
    Storage::SetAssetsFolder("");
    Storage::SetDataFolder("");
    Log::SetEchoToStderr(true);
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
    return report.Take();
}

}  // namespace level_checks
