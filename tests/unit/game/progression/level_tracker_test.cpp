// The world tracker of the shipped template (prefabs/ui/level_tracker.json) on a canvas, over a
// level table written by each test: the world caption, the lit segments, the zone icons, and the
// world-unlocked panel after a world's last level.

#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/LevelController.h"
#include "game/progression/LevelTrackerUI.h"
#include "game/save/SaveMgr.h"
#include "platform/ui.h"
#include "unit/game/flow/game_fixture.h"

namespace {

// Writes a small scene with a level table and the shipped tracker template, loads it at a given
// level and reads what the tracker shows. SetUp puts the template where the scene can find it and
// loads the save record; Show then sets the level, loads the scene and stores the tracker. The
// reading helpers all go through that pointer, so Show must run before them, and again for each
// case, since a tracker belongs to its scene. The icon numbers are checked apart from this,
// without a scene.
class LevelTrackerTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        std::filesystem::create_directories(assets_ / "prefabs" / "ui");
        std::filesystem::copy_file(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" /
                                       "prefabs" / "ui" / "level_tracker.json",
                                   assets_ / "prefabs" / "ui" / "level_tracker.json");
        SaveMgr::Load();
    }

    // Shows the tracker at level `level` over a table of these maps.
    void Show(int level, const std::vector<std::string>& maps) {
        // Set before the scene loads, so the tracker finds this level when it starts.
        SaveMgr::Data->Level = level;
        std::string levels;
        // Turns {"Forest", "Snow"} into two objects separated by a comma, with no comma before the
        // first. The names go in unescaped, so they must not hold quotes or backslashes.
        for (const std::string& map : maps)
            levels += std::string(levels.empty() ? "" : ", ") + R"({"Map": ")" + map + R"("})";
        LoadSceneFile("Win", R"({"objects": [
            {"name": "LevelController", "components": [{"type": "LevelController", "Levels": [)" +
                                 levels + R"(]}]},
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
             "children": [{"prefab": "prefabs/ui/level_tracker.json", "name": "ZoneTracker"}]}]})");
        // The tracker's own object is hidden after a world's last level; passing true lets the
        // search find it even then.
        tracker_ = FindObjectOfType<LevelTrackerUI>(true);
        ASSERT_NE(tracker_, nullptr);
    }

    std::vector<bool> Lit() const {
        std::vector<bool> lit;
        for (const Ref<GameObject>& segment : tracker_->Fill)
            lit.push_back(segment->ActiveSelf());
        return lit;
    }
    bool TrackerShown() const { return tracker_->GetGameObject().ActiveInHierarchy(); }
    bool UnlockedShown() const { return tracker_->UnlockedPanel->ActiveInHierarchy(); }
    // The number is a plain index into Icons, from 0 to 10, and is not checked.
    std::string Icon(int number) const { return tracker_->Icons[static_cast<std::size_t>(number)]; }

    LevelTrackerUI* tracker_ = nullptr;
};

// Three levels make a world, and the level counts from 0 into this table: level 3 is the first
// Snow entry. The last entry is Forest again, so Beach has a different zone after it.
const std::vector<std::string> kWorlds = {"Forest", "Forest", "Forest", "Snow",  "Snow",
                                          "Snow",   "Beach",  "Beach",  "Beach", "Forest"};

TEST_F(LevelTrackerTest, WithinAWorldTheCaptionAndTheLevelsDoneAreShown) {
    struct Case {
        int Level;
        const char* Caption;
        std::vector<bool> Lit;
    };
    // The world is level / 3 + 1 and the lit segments are level % 3: level 8 gives world 3 with
    // two lit. Level 31 gives world 11 with one lit, although the table has only ten entries.
    // Level 0 also divides by three but has finished no world, so it still shows the tracker.
    const Case cases[] = {
        {0, "WORLD 1", {false, false, false}}, {1, "WORLD 1", {true, false, false}},
        {2, "WORLD 1", {true, true, false}},   {4, "WORLD 2", {true, false, false}},
        {8, "WORLD 3", {true, true, false}},   {31, "WORLD 11", {true, false, false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        ASSERT_NO_FATAL_FAILURE(Show(c.Level, kWorlds));
        EXPECT_EQ(tracker_->CurrentWorldText->GetText(), c.Caption);
        EXPECT_EQ(Lit(), c.Lit);
        EXPECT_TRUE(TrackerShown());
        EXPECT_FALSE(UnlockedShown());
    }
}

TEST_F(LevelTrackerTest, AfterAWorldsLastLevelTheUnlockedPanelShowsTheNewZone) {
    // Multiples of three above zero: a world has just been finished. Level 3 gives 3 / 3 + 1, so
    // "WORLD 2" is unlocked, and its zone is the table's entry 3.
    for (int level : {3, 6}) {
        SCOPED_TRACE(level);
        ASSERT_NO_FATAL_FAILURE(Show(level, kWorlds));
        EXPECT_FALSE(TrackerShown());
        EXPECT_TRUE(UnlockedShown());
        EXPECT_EQ(tracker_->WorldUnlockedText->GetText(),
                  "WORLD " + std::to_string(level / 3 + 1) + "\nUNLOCKED");
        const int icon = level == 3 ? 4 : 2;  // Snow, Beach
        EXPECT_EQ(tracker_->UnlockedWorldImage->Sprite(), Icon(icon));
        EXPECT_EQ(Lit(), (std::vector<bool>{false, false, false}));
    }
}

TEST_F(LevelTrackerTest, TheNextZoneIsTheFirstLaterMapThatDiffersWrappingAround) {
    struct Case {
        int Level;
        std::vector<std::string> Maps;
        int Current, Next;  // icon numbers
    };
    // The current map is entry level % size, and the search goes on from there. For level 13 of
    // five maps that is entry 3, Subway; entry 4 is Subway too, so it wraps to entry 0, Forest.
    // With one map throughout, the search must still end, at the zone itself.
    const Case cases[] = {
        {1, kWorlds, 0, 4},                                            // Forest, then Snow
        {4, kWorlds, 4, 2},                                            // Snow, then Beach
        {8, kWorlds, 2, 0},                                            // Beach, then Forest
        {2, {"Forest", "City", "Subway", "Subway", "Subway"}, 9, 0},   // wraps past the end
        {13, {"Forest", "City", "Subway", "Subway", "Subway"}, 9, 0},  // the same, a loop later
        {1, {"Ruins", "Ruins", "Ruins"}, 10, 10},                      // one map: itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        ASSERT_NO_FATAL_FAILURE(Show(c.Level, c.Maps));
        EXPECT_EQ(tracker_->CurrentZoneImage->Sprite(), Icon(c.Current));
        EXPECT_EQ(tracker_->NextZoneImage->Sprite(), Icon(c.Next));
    }
}

TEST(LevelTrackerIcons, EveryZoneHasItsIconNumber) {
    // Indexed by the numeric value of the map. Five maps share icon 0, so an icon number does not
    // identify its map.
    const int expected[] = {0, 4, 1, 2, 6, 5, 8, 7, 9, 0, 0, 3, 10, 0, 0};
    for (int map = 0; map < 15; ++map) {
        EXPECT_EQ(LevelTrackerUI::GetMapId(static_cast<Maps>(map)), expected[map]) << map;
    }
}

TEST_F(LevelTrackerTest, TheShippedIconsAreElevenDistinctPictures) {
    ASSERT_NO_FATAL_FAILURE(Show(1, kWorlds));
    // Eleven pictures match the numbers 0 to 10 that GetMapId gives, so no zone points past the
    // end.
    ASSERT_EQ(tracker_->Icons.size(), 11u);
    for (std::size_t i = 0; i < 11; ++i) {
        for (std::size_t j = i + 1; j < 11; ++j)
            EXPECT_NE(tracker_->Icons[i], tracker_->Icons[j]);
    }
    EXPECT_EQ(CountLevel(LogLevel::Error), 0);
}

}  // namespace
