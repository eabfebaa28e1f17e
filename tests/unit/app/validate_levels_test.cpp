// The level validator over a copy of the shipped assets: the shipped content passes, and each
// fault the game cannot live with, made in the copy, is reported against the file it is in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../tools/level_checks.h"
#include "support/level_files.h"
#include "support/temp_folder.h"

namespace {

// Works on a copy made anew for each test, so the faults never touch the shipped files. Edit
// breaks one file, Check runs the validator over the whole folder, and Reports looks for the
// expected complaint.
class ValidateLevelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-validate-test");
        ASSERT_FALSE(root_.empty());
        CopyShippedAssets(root_ / "assets");
    }
    void TearDown() override { RemoveTempFolder(root_); }

    // Reads, changes and writes back one JSON file of the copy.
    void Edit(const std::string& relative, const std::function<void(nlohmann::json&)>& change) {
        const std::filesystem::path path = root_ / "assets" / relative;
        nlohmann::json document;
        {
            // The inner block closes the input before the same path is written below.
            std::ifstream in(path);
            document = nlohmann::json::parse(in);
        }
        change(document);
        WriteTextFile(path, document.dump(1));
    }

    // All content is checked, not just the edited file, since many faults show only when files are
    // compared, such as the skins in the catalogue against the models of the bee.
    std::vector<level_checks::Problem> Check() const {
        return level_checks::CheckContent((root_ / "assets").string());
    }

    static bool Reports(const std::vector<level_checks::Problem>& problems, const std::string& file,
                        const std::string& fragment) {
        for (const level_checks::Problem& problem : problems) {
            // The file must match exactly and the text only in part. Other problems in the list
            // are ignored, because one edit can upset several checks.
            if (problem.File == file && problem.What.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    std::filesystem::path root_;
};

TEST_F(ValidateLevelsTest, TheShippedContentHasNoProblem) {
    const std::vector<level_checks::Problem> problems = Check();
    // Each problem is added as a failure of its own, so one run lists them all. An empty list
    // passes.
    for (const level_checks::Problem& problem : problems)
        ADD_FAILURE() << problem.File << ": " << problem.What;
}

// One row of the table below. The same path, relative to the assets folder, is both edited and
// expected in the report, so a fault that is blamed on another file does not fit this form.
struct Fault {
    const char* name;
    const char* file;                             // the file changed, and blamed for it
    std::function<void(nlohmann::json&)> change;  // the fault made in it
    const char* fragment;                         // part of the report
};

TEST_F(ValidateLevelsTest, EachFaultIsReportedAgainstItsFile) {
    // Many edits reach objects by position, so reordering children, components or records in the
    // shipped files can make a row change the wrong thing.
    const std::vector<Fault> faults = {
        {"start marker removed", "prefabs/levels/level_02.json",
         [](nlohmann::json& level) {
             auto& children = level["root"]["children"];
             // The start marker is the first child of the level.
             children.erase(children.begin());
         },
         "no start marker"},
        {"no StartingObjects", "scenes/Forest.json",
         [](nlohmann::json& scene) {
             for (auto& object : scene["objects"]) {
                 if (object.value("name", "") == "StartingObjects")
                     object["name"] = "Start";
             }
         },
         "no active \"StartingObjects\""},
        {"empty level table", "data/levels.json",
         [](nlohmann::json& table) {
             table["root"]["components"][0]["Levels"] = nlohmann::json::array();
         },
         "the level table is empty"},
        {"a follower short of a skin", "prefabs/bee.json",
         [](nlohmann::json& bee) {
             // Takes one skin model from the second follower only. The bee keeps its own, so the
             // two counts no longer agree.
             for (auto& group : bee["root"]["children"]) {
                 if (group.value("name", "") == "Followers")
                     group["children"][1]["children"].erase(
                         group["children"][1]["children"].begin());
             }
         },
         "skin models, the bee has"},
        {"an enemy beyond reach", "prefabs/levels/level_03.json",
         [](nlohmann::json& level) {
             // 1e308 is still a finite double, so it parses as an ordinary number and only a check
             // of its range can refuse it.
             level["root"]["children"][2]["position"] = {1e308, 0, 8};
         },
         "\"position\" must be [x, y, z], each within"},
        {"a pillar turned past all reason", "prefabs/levels/level_03.json",
         [](nlohmann::json& level) {
             level["root"]["children"][3]["rotation"] = {0, -1e300, 0};
         },
         "\"rotation\" must be Euler angles"},
        {"a boot scene without its splash controller", "scenes/Splash.json",
         [](nlohmann::json& scene) {
             auto& objects = scene["objects"];
             // Removes the second object only. GameInit, the first, stays, so the report is about
             // the splash controller alone.
             objects.erase(objects.begin() + 1);
         },
         "the boot scene has no active SplashController"},
        {"a boot scene whose GameInit is inactive", "scenes/Splash.json",
         [](nlohmann::json& scene) { scene["objects"][0]["active"] = false; },
         "the boot scene has no active GameInit"},
        {"a world without walls", "scenes/Snow.json",
         [](nlohmann::json& scene) {
             auto& objects = scene["objects"];
             for (auto it = objects.begin(); it != objects.end(); ++it) {
                 if (it->value("name", "") == "Bounds") {
                     // Erasing from the array invalidates the iterator, so the loop must stop
                     // right after it.
                     objects.erase(it);
                     break;
                 }
             }
         },
         "the world is open"},
        {"an emoji the sprite sheet lacks", "scenes/Forest.json",
         [](nlohmann::json& scene) {
             for (auto& object : scene["objects"]) {
                 if (object.value("name", "") == "Effects")
                     object["components"][1]["Emojis"].push_back("emoji_dizzy");
             }
         },
         "sprite \"emoji_dizzy\""},
        {"no impact pool", "scenes/City.json",
         [](nlohmann::json& scene) {
             for (auto& object : scene["objects"]) {
                 // The pool is still there, but its tag is one letter off, which shows that tags
                 // must match exactly.
                 if (object.value("name", "") == "Effects")
                     object["components"][2]["pools"][1]["tag"] = "Impacts";
             }
         },
         "no object pool \"Impact\""},
        {"a world no level reaches", "data/levels.json",
         [](nlohmann::json& table) {
             // Every Yard entry is moved to Forest. If a single one stayed, the world would still
             // be reached and nothing would be reported.
             for (auto& entry : table["root"]["components"][0]["Levels"]) {
                 if (entry["Map"] == "Yard")
                     entry["Map"] = "Forest";
             }
         },
         "no level is played in the world Yard"},
        {"a barrel template that is not there", "prefabs/levels/level_04.json",
         [](nlohmann::json& level) {
             for (auto& child : level["root"]["children"]) {
                 if (child.value("name", "") == "Barrel_1")
                     child["prefab"] = "prefabs/barrels.json";
             }
         },
         "missing template prefabs/barrels.json"},
        {"a catalogued skin without a model", "data/unlocks.json",
         [](nlohmann::json& table) {
             // Models are numbered from 0, so six of them cover 0 to 5, and 6 is the first Id
             // without one.
             table["root"]["components"][0]["SkinUnlocks"].push_back(
                 {{"Id", 6}, {"Type", "Skin"}, {"Name", "Gold"}, {"Desc", "Shiny"}});
         },
         "skin 6 (\"Gold\") has no model: the bee has 6 skin models"},
        {"skin 2 left out of the catalogue", "data/unlocks.json",
         [](nlohmann::json& table) {
             auto& skins = table["root"]["components"][0]["SkinUnlocks"];
             // The second record is skin 2: positions in this list run one behind the Ids.
             skins.erase(skins.begin() + 1);
         },
         "skin 2, the first unlock of a new game, is not in SkinUnlocks"},
        {"a hive listed as a skin", "data/unlocks.json",
         [](nlohmann::json& table) {
             // Only the kind is changed. The record stays in the hive list, so the report is about
             // a list and a type that disagree.
             table["root"]["components"][0]["HiveUnlocks"][2]["Type"] = "Skin";
         },
         "in HiveUnlocks is of the other kind"},
        {"a skin model without a record", "data/unlocks.json",
         [](nlohmann::json& table) {
             auto& skins = table["root"]["components"][0]["SkinUnlocks"];
             // The last record is that of skin 5. This is the reverse of the added skin 6: here
             // the model exists and the record does not.
             skins.erase(skins.end() - 1);
         },
         "skin model 5 of the bee has no record"},
        {"the preview stage short of a hive", "scenes/Forest.json",
         [](nlohmann::json& scene) {
             for (auto& object : scene["objects"]) {
                 if (object.value("name", "") != "TargetCamera")
                     continue;
                 for (auto& group : object["children"]) {
                     // Drops the last of six hive models from the stage. The hive itself keeps
                     // six, and the report names both counts.
                     if (group.value("name", "") == "Hives")
                         group["children"].erase(group["children"].end() - 1);
                 }
             }
         },
         "the preview stage has 5 hive models, the hive has 6"},
        {"a hive without a button on the skins screen", "scenes/Forest.json",
         [](nlohmann::json& scene) {
             // The canvas of this scene leaves out the fifth hive's button.
             for (auto& object : scene["objects"]) {
                 // The button of HiveItem5 is given Id 4, so the number of buttons is unchanged
                 // but none answers for item 5. A check that only counted buttons would miss this.
                 // The override sits in the scene, which is therefore the file to blame.
                 if (object.value("name", "") == "UIController")
                     object["children"][0]["overrides"] = {{{"path",
                                                             "UIPanelSkins/ScrollSnapper/"
                                                             "Viewport/Content/HivesPage/"
                                                             "HiveItem5"},
                                                            {"component", "SkinSelectButton"},
                                                            {"Id", 4}}};
             }
         },
         "skins screen: no button for HIVES item 5"},
    };
    for (const Fault& fault : faults) {
        // Adds the name of the row to any failure below, which would otherwise not tell which
        // fault was missed.
        SCOPED_TRACE(fault.name);
        const std::filesystem::path path = root_ / "assets" / fault.file;
        // Keeps the raw text and not the parsed JSON, so the file can be put back exactly as it
        // was.
        const std::string original = [&] {
            std::ifstream in(path);
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        Edit(fault.file, fault.change);
        const std::vector<level_checks::Problem> problems = Check();
        // A failed EXPECT lets the loop go on, so the file is restored and the remaining faults
        // are still tried.
        EXPECT_TRUE(Reports(problems, fault.file, fault.fragment));
        // Without this, faults would pile up, and a later row could pass or fail because of an
        // earlier one. Several rows edit the same file.
        WriteTextFile(path, original);
    }
}

}  // namespace
