// The save record through its file's bytes: every field comes back as it was written, each field
// on its own, and the record's field table names every field once.

#include "game/save/SaveData.h"
#include "unit/game/save/save_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Writes save records to bytes, reads them back and compares the two with the record's own
// equality. RoundTrip turns a failure in either step into a recorded test failure and returns a
// default record, so its callers compare without checking first. FieldCases holds one change per
// field and serves two tests: one applies each change alone to a new record, the other compares
// the names and their order with what ForEachSaveField visits.
SaveData RoundTrip(const SaveData& record) {
    const auto bytes = record.Serialize();
    EXPECT_TRUE(bytes) << bytes.Error;
    if (!bytes)
        return {};
    const auto decoded = SaveData::Deserialize(*bytes.Value);
    EXPECT_TRUE(decoded) << decoded.Error;
    return decoded ? *decoded.Value : SaveData{};
}

TEST(SaveDataFile, EveryFieldSurvivesTheFile) {
    EXPECT_EQ(RoundTrip(EveryFieldSet()), EveryFieldSet());
}

// One field changed from a new record's value.
struct FieldCase {
    std::string_view field;
    std::function<void(SaveData&)> change;
};

const std::vector<FieldCase>& FieldCases() {
    // The order of the rows matters: the last test compares it with the order of the field table,
    // so a new field needs its row at the same place.
    static const std::vector<FieldCase> cases = {
        {"LaunchCount", [](SaveData& d) { d.LaunchCount = 9; }},
        {"Level", [](SaveData& d) { d.Level = 9; }},
        {"Loops", [](SaveData& d) { d.Loops = 9; }},
        {"Currency", [](SaveData& d) { d.Currency = -9; }},
        {"UnlockProgress", [](SaveData& d) { d.UnlockProgress = 0.5f; }},
        {"CurrentSkin", [](SaveData& d) { d.CurrentSkin = 9; }},
        {"CurrentHive", [](SaveData& d) { d.CurrentHive = 9; }},
        {"SkinUnlocks", [](SaveData& d) { d.SkinUnlocks = {9}; }},
        {"HiveUnlocks", [](SaveData& d) { d.HiveUnlocks = {9}; }},
        {"SpeedUpgrade", [](SaveData& d) { d.SpeedUpgrade = 9; }},
        {"StingUpgrade", [](SaveData& d) { d.StingUpgrade = 9; }},
        {"BaseUpgrade", [](SaveData& d) { d.BaseUpgrade = 9; }},
        {"KeysCollected", [](SaveData& d) { d.KeysCollected = 2; }},
        {"PlayerMissionData",
         [](SaveData& d) {
             d.PlayerMissionData = {{9, 1, true}};
         }},
        {"Vibrate", [](SaveData& d) { d.Vibrate = false; }},
        {"Sound", [](SaveData& d) { d.Sound = false; }},
    };
    return cases;
}

TEST(SaveDataFile, EachFieldAloneChangesTheFileAndComesBack) {
    const auto fresh = SaveData().Serialize();
    ASSERT_TRUE(fresh) << fresh.Error;
    for (const FieldCase& c : FieldCases()) {
        SCOPED_TRACE(std::string(c.field));
        SaveData record;
        c.change(record);
        // A row that sets a field to its default would prove nothing, so it stops the test here.
        ASSERT_NE(record, SaveData());
        const auto bytes = record.Serialize();
        ASSERT_TRUE(bytes) << bytes.Error;
        // A field missing from the stream would leave these bytes equal to those of a new record.
        EXPECT_NE(*bytes.Value, *fresh.Value);
        EXPECT_EQ(RoundTrip(record), record);
    }
}

TEST(SaveDataFile, TheFieldTableNamesEveryFieldOnceInTheFilesOrder) {
    const SaveData record;
    std::vector<std::string> table;
    ForEachSaveField(record, [&](std::string_view name, const auto&) { table.emplace_back(name); });
    std::vector<std::string> expected;
    for (const FieldCase& c : FieldCases())
        expected.emplace_back(c.field);
    EXPECT_EQ(table, expected);
    // The set drops repeats, so a name that stood twice in both lists would still show here.
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size());
}

}  // namespace
