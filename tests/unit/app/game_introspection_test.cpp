// The state dump's view of the save record: every field under its saved name, missions field by
// field, and null before the record is loaded.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/introspection.h"
#include "game/save/SaveMgr.h"
#include "unit/game/save/save_records.h"

namespace {

// Clears the static save holder on both sides of each test, so a record assigned here reaches
// neither the next test nor another suite.
class SaveDump : public ::testing::Test {
protected:
    void SetUp() override { SaveMgr::ResetStaticState(); }
    void TearDown() override { SaveMgr::ResetStaticState(); }
};

TEST_F(SaveDump, IsNullBeforeTheRecordIsLoaded) {
    EXPECT_TRUE(MakeGameIntrospection().Save().is_null());
}

TEST_F(SaveDump, ListsEveryFieldByName) {
    SaveMgr::Data = EveryFieldSet();
    // The whole object is compared, so a missing, extra or renamed key fails, whatever the key
    // order. UnlockProgress uses 0.375, which is 3/8 and exact in binary, so it compares equal as
    // float or double.
    const nlohmann::json expected = {
        {"LaunchCount", 3},
        {"Level", 41},
        {"Loops", 5},
        {"Currency", 1234},
        {"UnlockProgress", 0.375},
        {"CurrentSkin", 6},
        {"CurrentHive", 2},
        {"SkinUnlocks", {0, 6, 9}},
        {"HiveUnlocks", {0, 2}},
        {"SpeedUpgrade", 4},
        {"StingUpgrade", 7},
        {"BaseUpgrade", 8},
        {"KeysCollected", 1},
        {"PlayerMissionData",
         {{{"Id", 11}, {"Progress", 4}, {"Claimed", false}},
          {{"Id", 12}, {"Progress", 30}, {"Claimed", true}}}},
        {"Vibrate", false},
        {"Sound", false},
    };
    EXPECT_EQ(MakeGameIntrospection().Save(), expected);
}

TEST_F(SaveDump, ANewRecordHasEmptyListsAndItsDefaults) {
    SaveMgr::Data = SaveData();
    const nlohmann::json dump = MakeGameIntrospection().Save();
    // at() throws on a value that is not an object, so a null dump stops here.
    ASSERT_TRUE(dump.is_object());
    // Sixteen is the number of keys in the expected object above; a new saved field changes both.
    EXPECT_EQ(dump.size(), 16u);
    // An empty list must appear as [], not as null.
    EXPECT_EQ(dump.at("SkinUnlocks"), nlohmann::json::array());
    EXPECT_EQ(dump.at("PlayerMissionData"), nlohmann::json::array());
    EXPECT_EQ(dump.at("Vibrate"), true);
    EXPECT_EQ(dump.at("Sound"), true);
}

}  // namespace
