// The save owner: first start, restarts, unreadable files, failing disks, and the file's bytes.

#include "game/save/SaveMgr.h"
#include "unit/engine/serial/save_examples.h"
#include "unit/game/save/save_test_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

using SaveMgrTest = SaveTest;

// Takes SaveMgr through loads, saves and restarts on a file in a temporary folder, and checks the
// record in memory, the bytes on disk and the logged errors. Restart drops the record in memory,
// so the next Load has to read the file; a Load without it keeps the record already there.
// FullRecord holds 7 keys, more than Load lets through, so a test that compares a reloaded record
// with it must lower that field first.
SaveData FullRecord() {
    SaveData data;
    data.LaunchCount = 12;
    data.Level = 34;
    data.Loops = 2;
    data.Currency = -5;
    data.UnlockProgress = 0.75f;
    data.CurrentSkin = 5;
    data.CurrentHive = 3;
    data.SkinUnlocks = {0, 1, 2, 3, 4};
    data.HiveUnlocks = {};
    data.SpeedUpgrade = 1;
    data.StingUpgrade = 2;
    data.BaseUpgrade = 3;
    data.KeysCollected = 7;
    data.PlayerMissionData = {{1, 10, true}, {2, 20, false}, {3, 30, true}};
    data.Vibrate = false;
    data.Sound = true;
    return data;
}

TEST_F(SaveMgrTest, FirstStartCreatesTheDefaultRecordAndItsFile) {
    ASSERT_FALSE(SaveMgr::Data.has_value());
    SaveMgr::Load();

    ASSERT_TRUE(SaveMgr::Data.has_value());
    EXPECT_EQ(*SaveMgr::Data, SaveData());
    EXPECT_TRUE(SaveMgr::Data->Vibrate);
    EXPECT_TRUE(SaveMgr::Data->Sound);
    EXPECT_EQ(SaveMgr::FilePath(), DataFolder() + "/Save_v10.Data");
    // Load alone has written this file; the test never calls Save.
    EXPECT_EQ(FileBytes(SaveMgr::FilePath()), SaveExamples::FromHex(SaveExamples::kFreshRecordHex));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveMgrTest, EveryFieldSurvivesARestart) {
    SaveData record = FullRecord();
    record.KeysCollected = 3;  // the most a player can hold; more is clamped at load
    SaveMgr::Load();
    *SaveMgr::Data = record;
    SaveMgr::Save();

    // Without this, Load would keep the record in memory and the file would not be tested.
    Restart();
    SaveMgr::Load();
    ASSERT_TRUE(SaveMgr::Data.has_value());
    EXPECT_EQ(*SaveMgr::Data, record);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveMgrTest, WritesTheStreamOfTheStandardSerialiser) {
    SaveData lists;
    lists.SkinUnlocks = {2, 5};
    lists.HiveUnlocks = {3};
    lists.PlayerMissionData = {{8, 1, false}, {9, 0, true}};
    const struct {
        SaveData record;
        std::string_view hex;
    } cases[] = {{SaveData(), SaveExamples::kFreshRecordHex},
                 {lists, SaveExamples::kListsAndMissionsHex},
                 {FullRecord(), SaveExamples::kNonZeroScalarsHex}};
    // The records go straight to Serialize, which does not clamp, so the 7 keys of FullRecord are
    // part of the expected stream.
    for (const auto& c : cases) {
        const auto bytes = c.record.Serialize();
        ASSERT_TRUE(bytes) << bytes.Error;
        // A plain comparison inside EXPECT_TRUE keeps a failure from printing both byte lists.
        EXPECT_TRUE(*bytes.Value == SaveExamples::FromHex(c.hex));
    }
}

TEST_F(SaveMgrTest, LoadsAFileWrittenByMono) {
    // This stream has its own constant, so the test compares the decoded lists and not the bytes.
    const auto mono = SaveExamples::FromHex(SaveExamples::kListsAndMissionsMonoHex);
    ASSERT_TRUE(Storage::WriteAllBytes(SaveMgr::FilePath(), mono));
    SaveMgr::Load();
    ASSERT_TRUE(SaveMgr::Data.has_value());
    EXPECT_EQ(SaveMgr::Data->SkinUnlocks, (std::vector<int>{2, 5}));
    EXPECT_EQ(SaveMgr::Data->HiveUnlocks, (std::vector<int>{3}));
    EXPECT_EQ(SaveMgr::Data->PlayerMissionData,
              (std::vector<PlayerMissionData>{{8, 1, false}, {9, 0, true}}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SaveMgrTest, UnreadableFilesAreReportedAndReplacedByADefaultRecord) {
    // The fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    std::vector<std::uint8_t> noise(600);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {{"zero bytes", {}, "the file is empty"},
                 {"random bytes", noise, "not a serialisation stream"}};

    for (const auto& c : cases) {
        // The second case needs an empty memory, or Load would keep the first case's record. The
        // log is cleared as well, because the errors are counted exactly below.
        Restart();
        Log::Clear();
        ASSERT_TRUE(Storage::WriteAllBytes(SaveMgr::FilePath(), c.bytes));
        SaveMgr::Load();

        ASSERT_TRUE(SaveMgr::Data.has_value()) << c.name;
        EXPECT_EQ(*SaveMgr::Data, SaveData()) << c.name;
        const auto errors = Errors();
        // One unreadable file gives two errors: the first names the path, the second the reason.
        ASSERT_EQ(errors.size(), 2u) << c.name;
        EXPECT_EQ(errors[0], "Failed to read file at filePath: " + SaveMgr::FilePath());
        EXPECT_NE(errors[1].find(c.reason), std::string::npos) << errors[1];
        EXPECT_EQ(FileBytes(SaveMgr::FilePath()),
                  SaveExamples::FromHex(SaveExamples::kFreshRecordHex))
            << c.name;
    }
}

TEST_F(SaveMgrTest, ASaveFileThatIsAFolderIsReportedAndPlayContinues) {
    std::filesystem::create_directory(SaveMgr::FilePath());
    SaveMgr::Load();
    ASSERT_TRUE(SaveMgr::Data.has_value());
    const auto errors = Errors();
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Failed to read file at filePath: " + SaveMgr::FilePath());
}

TEST_F(SaveMgrTest, ASecondLoadKeepsTheRecordInMemory) {
    SaveMgr::Load();
    SaveMgr::Data->Currency = 250;  // changed, not yet saved
    SaveMgr::Load();
    EXPECT_EQ(SaveMgr::Data->Currency, 250);
}

TEST_F(SaveMgrTest, AFailingWriteKeepsTheOldFileAndTheRecord) {
    SaveMgr::Load();
    SaveMgr::Data->Currency = 100;
    SaveMgr::Save();
    const auto before = FileBytes(SaveMgr::FilePath());

    SaveMgr::Data->Currency = 999;
    // The failure covers one write only: the save at the end of this test succeeds without
    // clearing it.
    Storage::InjectWriteFailure(200);  // the disk fills up 200 bytes into the new file
    SaveMgr::Save();

    EXPECT_EQ(FileBytes(SaveMgr::FilePath()), before);
    EXPECT_EQ(SaveMgr::Data->Currency, 999);
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The size check after it demands that a reason follows.
    EXPECT_EQ(errors[0].rfind("Unable to save data!\nException: ", 0), 0u) << errors[0];
    EXPECT_GT(errors[0].size(), std::string("Unable to save data!\nException: ").size());

    // No temporary file is left beside the save file.
    EXPECT_EQ(Storage::ListFolder(DataFolder()), (std::vector<std::string>{"Save_v10.Data"}));

    // The next save tries again and succeeds.
    SaveMgr::Save();
    // After the restart 999 can come only from the file, which still held 100 after the failed
    // save.
    Restart();
    SaveMgr::Load();
    EXPECT_EQ(SaveMgr::Data->Currency, 999);
}

TEST_F(SaveMgrTest, SaveBeforeLoadLeavesTheFileAlone) {
    // The fixture has just restarted the save owner, so there is no record to write. Save must
    // report that and must not create a file.
    SaveMgr::Save();
    EXPECT_FALSE(Storage::Exists(SaveMgr::FilePath()));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Unable to save data!\nException: ", 0), 0u);
}

TEST_F(SaveMgrTest, ARecordThatCannotBeWrittenKeepsTheOldFile) {
    SaveMgr::Load();
    const auto before = FileBytes(SaveMgr::FilePath());
    // The serialiser refuses a value that is not finite, and the old file has to outlive that
    // refusal. NaN is unequal to itself, so the record is not compared here.
    SaveMgr::Data->UnlockProgress = std::numeric_limits<float>::quiet_NaN();
    SaveMgr::Save();
    EXPECT_EQ(FileBytes(SaveMgr::FilePath()), before);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("not finite"), std::string::npos) << Errors()[0];
}

TEST_F(SaveMgrTest, CorruptedSaveFilesAlwaysLeaveAUsableRecord) {
    // Fixed seed: bit flips, truncations, insertions and tampered length fields of a valid save
    // file, each loaded as at a fresh start.
    SaveMgr::Load();
    *SaveMgr::Data = FullRecord();
    // The file holds 7 keys. A round that decodes may have them clamped, which logs a warning and
    // no error, so the loop never compares with FullRecord.
    SaveMgr::Save();
    const auto valid = FileBytes(SaveMgr::FilePath());
    // Offsets into the file that FullRecord produces. Changing its lists can move the fields, and
    // the offsets must then follow.
    const std::size_t lengthFields[] = {0x63, 0x397, 0x47a, 0x4b3, 0x46d, 0x4a4};

    std::mt19937 random(90210);
    int rejected = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<std::uint8_t> bytes = valid;
        // Picks an index from 0 to size - 1. A size of 0 would wrap around, but each round changes
        // a fresh copy of the valid file once, so it cannot occur.
        const auto at = [&](std::size_t size) {
            return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
        };
        // The four kinds of damage take turns, 150 rounds each.
        switch (round % 4) {
            case 0:
                bytes[at(bytes.size())] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1:
                // The new size is below the old one, so at least one byte goes, and the file may
                // end up empty.
                bytes.resize(at(bytes.size()));
                break;
            case 2:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at(bytes.size())),
                             static_cast<std::uint8_t>(random()));
                break;
            case 3: {
                const std::size_t field = lengthFields[random() % std::size(lengthFields)];
                // About a third of the values are the largest signed 32-bit number, to provoke
                // huge allocations; the others are 32 random bits, which read as signed may be
                // negative.
                const auto value =
                    static_cast<std::uint32_t>(random() % 3 == 0 ? 0x7fffffff : random());
                // Lowest byte first: 0x7fffffff is stored as ff ff ff 7f.
                for (int b = 0; b < 4; ++b)
                    bytes[field + b] = static_cast<std::uint8_t>(value >> (8 * b));
                break;
            }
        }
        ASSERT_TRUE(Storage::WriteAllBytes(SaveMgr::FilePath(), bytes));
        Restart();
        Log::Clear();
        SaveMgr::Load();

        ASSERT_TRUE(SaveMgr::Data.has_value()) << "round " << round;
        // Damage inside a plain number can still decode, so a round without errors is no failure.
        // A rejected file must give the default record.
        if (!Errors().empty()) {
            ++rejected;
            EXPECT_EQ(*SaveMgr::Data, SaveData()) << "round " << round;
            ASSERT_EQ(Errors().size(), 2u) << "round " << round;
        }
        // Whatever was loaded is written back in a form that loads again to the same record.
        const auto again = SaveData::Deserialize(SaveMgr::Data->Serialize().Value.value());
        ASSERT_TRUE(again) << again.Error;
        EXPECT_EQ(*again.Value, *SaveMgr::Data);
    }
    // More than half of the 600 rounds must be rejected, which shows that the damage really
    // reaches the reader.
    EXPECT_GT(rejected, 300);
}

}  // namespace
