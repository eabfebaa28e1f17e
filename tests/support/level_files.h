#pragma once
// Level content written by a test: a copy of the shipped assets, a level template of the test's
// own objects, and a level table whose only level is that template.

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// Copies the shipped assets (assets/ of the source tree) into `to`, over what is there.
inline void CopyShippedAssets(const std::filesystem::path& to) {
    std::filesystem::copy(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets", to,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

// A level template: a root object named `root` whose children are `children` (JSON object
// entries: the start marker, where the bee and the hive stand, then people, barrels, keys...).
inline std::string LevelTemplateJson(const std::string& root,
                                     const std::vector<std::string>& children) {
    std::string list;
    for (const std::string& child : children)
        list += (list.empty() ? "" : ",\n") + child;
    return R"({"root": {"name": ")" + root + R"(", "children": [)" + list + "]}}";
}

// A level table (data/levels.json) whose only level is the template at `templatePath` (relative
// to the assets folder), played on the map "Forest".
inline std::string OnlyLevelTableJson(const std::string& templatePath) {
    return R"({"root": {"name": "LevelController", "components": [{"type": "LevelController",
               "Levels": [{"TargetPrefab": ")" +
           templatePath + R"(", "Map": "Forest"}]}]}})";
}

// Writes the level template prefabs/levels/<name>.json below `assets` (its root object named
// `root`) and a level table whose only level it is.
inline void WriteOnlyLevel(const std::filesystem::path& assets, const std::string& name,
                           const std::string& root, const std::vector<std::string>& children) {
    const std::string templatePath = "prefabs/levels/" + name + ".json";
    WriteTextFile(assets / templatePath, LevelTemplateJson(root, children));
    WriteTextFile(assets / "data" / "levels.json", OnlyLevelTableJson(templatePath));
}
