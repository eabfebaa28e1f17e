// The level catalogue: entry selection, scene names, placing a level's content, and the shipped
// level table.

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/LevelController.h"
#include "game_fixture.h"

namespace {

// Which entry the catalogue picks depends on the level in SaveMgr::Data, which is shared by the
// whole program. SetUp therefore replaces the save with a fresh one before each test, and SetLevel
// is the one knob the tests turn.
class LevelControllerTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        SaveMgr::Data = SaveData{};
    }

    void SetLevel(int level) { SaveMgr::Data->Level = level; }
};

// Level is a zero-based count that may run past the table: 65 of 30 drops two full rounds and
// gives 5. A negative level wraps from the end, so -1 gives 29 where the plain C++ remainder would
// give -1. A count of 0 gives 0 instead of dividing by zero, so a caller with an empty table must
// still check before it uses the index.
TEST(LevelEntryIndex, WrapsAroundAtTheEndOfTheTable) {
    struct Case {
        int Level, Count, Entry;
    };
    const Case cases[] = {{0, 30, 0},   {29, 30, 29}, {30, 30, 0}, {65, 30, 5},
                          {59, 30, 29}, {7, 1, 0},    {3, 0, 0},   {-1, 30, 29}};
    for (const Case& c : cases) {
        EXPECT_EQ(LevelController::EntryIndex(c.Level, c.Count), c.Entry)
            << "level " << c.Level << " of " << c.Count;
    }
}

TEST_F(LevelControllerTest, ThirtyEntryTableSelectsByTheLevelIndex) {
    LevelController& catalogue = *GameObject::Create("Levels")->AddComponent<LevelController>();
    std::vector<GameObject*> contents;
    // The contents are empty objects that the test tells apart by pointer alone. The remainder by
    // 13 keeps each map within the enum; which map an entry gets does not matter here.
    for (int i = 0; i < 30; ++i) {
        GameObject* content = GameObject::Create("Content" + std::to_string(i));
        content->SetActive(false);
        contents.push_back(content);
        catalogue.Levels.push_back({content, static_cast<Maps>(i % 13)});
    }
    struct Case {
        int Level, Entry;
    };
    // 29 is the last entry, 30 starts the second round at entry 0, and 65 lands on entry 5 in the
    // third round.
    for (const Case c : {Case{0, 0}, Case{29, 29}, Case{30, 0}, Case{65, 5}}) {
        SetLevel(c.Level);
        EXPECT_EQ(catalogue.GetLevel().TargetPrefab.Get(), contents[c.Entry])
            << "level " << c.Level;
    }
}

TEST_F(LevelControllerTest, NextLevelIsTheWorldsNameExactlyAsSpelt) {
    LevelController& catalogue = *GameObject::Create("Levels")->AddComponent<LevelController>();
    // The entries have no prefab, since the scene name has to come from the map alone.
    catalogue.Levels = {{nullptr, Maps::Forest},
                        {nullptr, Maps::Interior},
                        {nullptr, Maps::Subway},
                        {nullptr, Maps::Yard}};
    // Five names for four entries: level 4 wraps to entry 0 and expects Forest again.
    const std::vector<std::string> expected = {"Forest", "Interior", "Subway", "Yard", "Forest"};
    for (int level = 0; level < 5; ++level) {
        SetLevel(level);
        EXPECT_EQ(catalogue.GetNextLevel(), expected[level]);
    }
}

// The list follows the numeric order of Maps, so a map inserted in the middle of the enum shifts
// every later name and fails here. The names are also the scene file names the level table relies
// on.
TEST_F(LevelControllerTest, EveryMapHasItsSceneName) {
    const std::vector<std::string> names = {"Forest",   "Snow",    "Suburb", "Beach",  "Village",
                                            "Interior", "Volcano", "City",   "Subway", "Boat",
                                            "Space",    "Desert",  "Ruins",  "Yard"};
    for (int value = 0; value < static_cast<int>(names.size()); ++value) {
        EXPECT_EQ(ToString(static_cast<Maps>(value)), names[value]);
    }
    // The known maps are 0 to 13, so 14 is the first value without a name. It gives an empty
    // string, not a neighbour's name.
    EXPECT_EQ(ToString(static_cast<Maps>(14)), "");
}

// With no entries there is nothing to index, even though EntryIndex gives 0 for a count of 0. The
// call falls back to Forest so that a scene can still be loaded, and logs at least one error.
TEST_F(LevelControllerTest, EmptyTableIsReportedAndGivesTheDefaultWorld) {
    LevelController& catalogue = *GameObject::Create("Levels")->AddComponent<LevelController>();
    EXPECT_EQ(catalogue.GetNextLevel(), "Forest");
    EXPECT_GE(CountLevel(LogLevel::Error), 1);
}

// Builds a small world for GetLevelData: a scene with a starting group and a two-entry catalogue,
// each entry naming a content template. The templates are written before the scene whose entries
// refer to them, and both entries share one map so that only the content differs between levels.
class LevelDataTest : public LevelControllerTest {
protected:
    void SetUp() override {
        LevelControllerTest::SetUp();
        // Level 2's content: its start marker stands off the origin, turned about y.
        WriteAsset("prefabs/second.json", R"({"root": {"name": "Second", "children": [
            {"name": "Marker", "position": [1, 2, 3], "rotation": [0, 90, 0]},
            {"name": "Targets", "children": [{"name": "PersonA"}, {"name": "PersonB"}]}]}})");
        WriteAsset("prefabs/first.json", R"({"root": {"name": "First", "children": [
            {"name": "Marker", "position": [0, 0, 5]}, {"name": "PersonZ"}]}})");
        // The group starts at (9, 9, 9), away from both markers, so a group that was never moved
        // cannot pass for one that was.
        LoadSceneFile("Forest", R"({"objects": [
            {"name": "StartingObjects", "position": [9, 9, 9], "children": [{"name": "Hive"}]},
            {"name": "Levels", "components": [{"type": "LevelController", "Levels": [
                {"TargetPrefab": "prefabs/first.json", "Map": "Forest"},
                {"TargetPrefab": "prefabs/second.json", "Map": "Forest"}]}]}]})");
        catalogue_ = LevelController::Instance();
        ASSERT_NE(catalogue_, nullptr);
        // Both entries must have been read from the scene; the tests below select them by index.
        ASSERT_EQ(catalogue_->Levels.size(), 2u);
    }
    LevelController* catalogue_ = nullptr;
};

TEST_F(LevelDataTest, StartingObjectsStandAtTheMarkerAndTheTargetsExist) {
    // Levels count from zero, so 1 selects the second entry, the one with the turned marker.
    SetLevel(1);

    catalogue_->GetLevelData();

    GameObject* content = GameObject::Find("Second");
    ASSERT_NE(content, nullptr);
    // The content root stays at the origin, so the marker's local position (1, 2, 3) is its world
    // position too.
    EXPECT_EQ(content->GetTransform().Position(), Vec3::Zero);
    // The marker is found by its place as child 0, not by its name. Content with another child
    // first would start the level from the wrong spot.
    const Transform* marker = content->GetTransform().GetChild(0);
    GameObject* group = GameObject::Find("StartingObjects");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(catalogue_->StartingObjects.Get(), &group->GetTransform());
    const Vector3 at = group->GetTransform().Position();
    EXPECT_NEAR(at.x, 1, 1e-5f);
    EXPECT_NEAR(at.y, 2, 1e-5f);
    EXPECT_NEAR(at.z, 3, 1e-5f);
    // The dot product of two unit quaternions is 1 when they are equal. The check is strict about
    // sign: the negated quaternion describes the same turn but would give -1.
    EXPECT_NEAR(glm::dot(group->GetTransform().Rotation(), marker->Rotation()), 1.0f, 1e-5f);
    // Forward is +z before the turn; 90 degrees about y carries it to +x.
    EXPECT_NEAR(group->GetTransform().Forward().x, 1.0f, 1e-5f) << "turned 90 degrees about y";
    Transform* hive = group->GetTransform().Find("Hive");
    ASSERT_NE(hive, nullptr);
    // Hive has no offset of its own, so its world z is the group's: 9 before the call and 3 after
    // it.
    EXPECT_NEAR(hive->Position().z, 3, 1e-5f) << "the group's children move with it";
    EXPECT_NE(GameObject::Find("PersonA"), nullptr);
    EXPECT_NE(GameObject::Find("PersonB"), nullptr);
    EXPECT_EQ(GameObject::Find("PersonZ"), nullptr) << "only the current level's content";
}

TEST_F(LevelDataTest, SceneWithoutStartingObjectsIsReported) {
    Destroy(GameObject::Find("StartingObjects"));
    // The frame lets the destruction take effect, so that GetLevelData finds no group.
    Frames();
    SetLevel(0);

    catalogue_->GetLevelData();

    // The missing group does not stop the content from being created; only the placing is left
    // out, and an error is logged.
    EXPECT_NE(GameObject::Find("First"), nullptr);
    EXPECT_GE(CountLevel(LogLevel::Error), 1);
}

// The shipped table: every entry names a world scene the build has and a content template with a
// start marker.
TEST(ShippedLevelTable, EveryEntryNamesAnExistingSceneAndAPlayableTemplate) {
    // Reads the real asset files from the source tree with the JSON parser alone, so no engine or
    // fixture is needed.
    const std::filesystem::path assets = std::filesystem::path(BEELINE_SOURCE_DIR) / "assets";
    std::ifstream file(assets / "data" / "levels.json");
    ASSERT_TRUE(file) << "assets/data/levels.json";
    const nlohmann::json table = nlohmann::json::parse(file);
    // The accessor at() throws on a missing key or index, which fails the test. The catalogue has
    // to be the first component of the root.
    const auto& component = table.at("root").at("components").at(0);
    ASSERT_EQ(component.at("type"), "LevelController");
    const auto& levels = component.at("Levels");
    ASSERT_FALSE(levels.empty());
    for (const auto& level : levels) {
        const std::string map = level.at("Map");
        // The map's text is used directly as the scene's file name, so spelling counts, and so
        // does case where the file system distinguishes it.
        EXPECT_TRUE(std::filesystem::is_regular_file(assets / "scenes" / (map + ".json"))) << map;
        const std::string templatePath = level.at("TargetPrefab");
        std::ifstream contentFile(assets / templatePath);
        // This check stops the test at the first template that cannot be opened, because parsing
        // an unopened stream would only throw. The scene check above lets the loop go on and name
        // further entries.
        ASSERT_TRUE(contentFile) << templatePath;
        const nlohmann::json content = nlohmann::json::parse(contentFile);
        // A template without a "children" key is treated as one with an empty list, so both fail
        // with the same message.
        EXPECT_FALSE(content.at("root").value("children", nlohmann::json::array()).empty())
            << templatePath << " needs its start marker as child 0";
    }
}

}  // namespace
