/*
 * Checks that settings keep their exact value and type in memory and in settings.json, and that a
 * bad file or a failed write does no more harm than it must. Most tests follow one path: set
 * values, which writes the file, forget the values in memory with Restart, then read them back
 * from disk. Missing, mistyped and out-of-range values give the caller's default. Problems are
 * looked for in the log, as the getters themselves report none.
 */
#include "platform/log.h"
#include "platform/storage.h"

#include "unit/engine/base/temp_data_folder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace {

using SettingsTest = TempDataFolder;

// Forgets the in-memory settings, as a new run of the game would start.
void Restart() {
    // Only the memory is dropped. The next access loads the file again, so what is read after this
    // has really been through the disk.
    Settings::Unload();
}

TEST_F(SettingsTest, MissingKeysGiveTheDefault) {
    EXPECT_FALSE(Settings::HasKey("nothing"));
    EXPECT_EQ(Settings::GetInt("nothing", 7), 7);
    EXPECT_EQ(Settings::GetFloat("nothing", 1.5f), 1.5f);
    EXPECT_EQ(Settings::GetString("nothing", "fallback"), "fallback");
    EXPECT_FALSE(Storage::Exists("settings.json"));  // reading alone writes nothing
}

TEST_F(SettingsTest, ValuesSurviveARestartExactly) {
    // A line break, quotes and a backslash need escaping in JSON, and the other characters take
    // two to four bytes each in UTF-8.
    const std::string text = "line\n\"quoted\" \\ ünïcödé 🐝";
    Settings::SetInt("max", INT_MAX);
    Settings::SetInt("min", INT_MIN);
    Settings::SetFloat("tenth", 0.1f);
    // Below the smallest normal float, about 1.18e-38, so it is stored as a subnormal and would be
    // lost if such values were flushed to zero.
    Settings::SetFloat("tiny", 1e-38f);
    Settings::SetFloat("huge", std::numeric_limits<float>::max());
    Settings::SetString("MISSIONEXPIREDTIME", "03/08/2024 17:05:09");
    Settings::SetString("text", text);
    Settings::SetString("empty", "");

    ASSERT_TRUE(Storage::Exists("settings.json"));  // written on every change
    Restart();

    EXPECT_EQ(Settings::GetInt("max"), INT_MAX);
    EXPECT_EQ(Settings::GetInt("min"), INT_MIN);
    EXPECT_EQ(Settings::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Settings::GetFloat("tiny"), 1e-38f);
    EXPECT_EQ(Settings::GetFloat("huge"), std::numeric_limits<float>::max());
    EXPECT_EQ(Settings::GetString("MISSIONEXPIREDTIME"), "03/08/2024 17:05:09");
    EXPECT_EQ(Settings::GetString("text"), text);
    // An empty text is a stored value: the key exists and the default is not used.
    EXPECT_TRUE(Settings::HasKey("empty"));
    EXPECT_EQ(Settings::GetString("empty", "default"), "");
}

TEST_F(SettingsTest, LaterSetOverwritesAndMayChangeTheType) {
    Settings::SetInt("k", 1);
    Settings::SetInt("k", 2);
    EXPECT_EQ(Settings::GetInt("k"), 2);
    Settings::SetString("k", "now text");
    Restart();
    // The key now holds text, so the earlier number must not show through.
    EXPECT_EQ(Settings::GetInt("k", -1), -1);
    EXPECT_EQ(Settings::GetString("k"), "now text");
}

TEST_F(SettingsTest, ReadingWithTheWrongTypeGivesTheDefault) {
    Settings::SetInt("int", 5);
    Settings::SetFloat("float", 2.5f);
    Settings::SetString("string", "12");
    // No conversion takes place between types, not even from 5 to 5.0 or from "12" to 12. The
    // restart at the end of the first pass makes the second one read the file, where the types
    // have to be recognised from the JSON alone.
    for (int pass = 0; pass < 2; ++pass) {  // before and after a reload from disk
        SCOPED_TRACE(pass == 0 ? "in memory" : "reloaded");
        EXPECT_EQ(Settings::GetInt("float", -1), -1);
        EXPECT_EQ(Settings::GetInt("string", -1), -1);
        EXPECT_EQ(Settings::GetFloat("int", -1.0f), -1.0f);
        EXPECT_EQ(Settings::GetFloat("string", -1.0f), -1.0f);
        EXPECT_EQ(Settings::GetString("int", "d"), "d");
        EXPECT_EQ(Settings::GetString("float", "d"), "d");
        Restart();
    }
}

TEST_F(SettingsTest, DeletedKeysStayDeletedAfterRestart) {
    Settings::SetInt("keep", 1);
    Settings::SetInt("drop", 2);
    Settings::DeleteKey("drop");
    // Deleting an unknown key is allowed and must leave the others alone.
    Settings::DeleteKey("never there");
    Restart();
    EXPECT_TRUE(Settings::HasKey("keep"));
    EXPECT_FALSE(Settings::HasKey("drop"));

    Settings::DeleteAll();
    Restart();
    EXPECT_FALSE(Settings::HasKey("keep"));
}

TEST_F(SettingsTest, NonFiniteFloatIsRefusedWithAWarning) {
    Settings::SetFloat("speed", 3.0f);
    // JSON has no way to write NaN or infinity. Both calls are dropped, so the earlier 3.0 stays
    // in memory and in the file.
    Settings::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    Settings::SetFloat("speed", std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "speed"));
    Restart();
    EXPECT_EQ(Settings::GetFloat("speed"), 3.0f);
}

// Broken files on disk: each is reported as an error and the settings start empty, after which the
// next change writes a clean file again.
class CorruptSettingsTest : public TempDataFolder,
                            public ::testing::WithParamInterface<const char*> {};

TEST_P(CorruptSettingsTest, LogsAnErrorAndStartsEmpty) {
    // The file is put in place before the first settings call, because that call is what loads it.
    ASSERT_TRUE(Storage::WriteAllText("settings.json", GetParam()));
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_EQ(Settings::GetInt("a", 42), 42);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "settings")) << "no error for: " << GetParam();

    Settings::SetInt("b", 3);
    Restart();
    // Empties the log so that only the coming reload can add to it; no entries afterwards means
    // the rewritten file was read without complaint.
    Log::Clear();
    EXPECT_EQ(Settings::GetInt("b"), 3);
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_TRUE(Log::Entries().empty());
}

// An object cut short, plain text, an empty file, valid JSON that is not an object, and an object
// with text after it.
INSTANTIATE_TEST_SUITE_P(Settings, CorruptSettingsTest,
                         ::testing::Values("{\"a\": 1", "not json at all", "", "[1, 2, 3]",
                                           "\"just a string\"", "{\"a\": 1} trailing"));

// An int ends at 2,147,483,647, so three thousand million cannot be held. Each key is judged
// separately: "ok" is still read from the same file.
TEST_F(SettingsTest, OutOfRangeIntegerInTheFileGivesTheDefault) {
    ASSERT_TRUE(Storage::WriteAllText("settings.json",
                                      "{\"big\": 3000000000, \"neg\": -3000000000, \"ok\": 12}"));
    EXPECT_EQ(Settings::GetInt("big", -1), -1);
    EXPECT_EQ(Settings::GetInt("neg", -1), -1);
    EXPECT_EQ(Settings::GetInt("ok", -1), 12);
}

TEST_F(SettingsTest, ADeeplyNestedFileIsRefusedAndTheNextWriteIsSafe) {
    // A parser that calls itself for each bracket would need 100,000 nested calls and could run
    // out of stack, so the depth has to be limited while reading.
    const int depth = 100'000;
    ASSERT_TRUE(Storage::WriteAllText(
        "settings.json", "{\"a\": " + std::string(depth, '[') + std::string(depth, ']') + "}"));
    EXPECT_FALSE(Settings::HasKey("a"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "nests deeper"));

    Settings::SetInt("b", 1);  // writing the settings walks no deep document
    Restart();
    EXPECT_EQ(Settings::GetInt("b"), 1);
}

TEST_F(SettingsTest, AFloatBeyondTheFloatRangeGivesTheDefault) {
    // 1e308 is a valid double but far above the largest float, about 3.4e38.
    ASSERT_TRUE(Storage::WriteAllText("settings.json", "{\"far\": 1e308, \"near\": 2.5}"));
    EXPECT_EQ(Settings::GetFloat("far", -1.0f), -1.0f);
    EXPECT_EQ(Settings::GetFloat("near", -1.0f), 2.5f);
}

TEST_F(SettingsTest, FailedWriteIsLoggedAndLeavesTheOldFile) {
    Settings::SetInt("coins", 10);
    const auto before = Storage::ReadAllText("settings.json");
    ASSERT_TRUE(before.has_value());

    // Makes the next save fail, so memory and disk differ for a while: 20 in memory, 10 in the
    // file.
    Storage::InjectWriteFailure(3);
    Settings::SetInt("coins", 20);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "settings"));
    EXPECT_EQ(Settings::GetInt("coins"), 20);  // this run still sees the new value
    EXPECT_EQ(Storage::ReadAllText("settings.json"), before);
    // Nothing half-written or temporary may be left beside the old file.
    EXPECT_EQ(Storage::ListFolder(""), std::vector<std::string>{"settings.json"});

    // A later save writes the value still held in memory, without setting it again.
    EXPECT_TRUE(Settings::Save());
    Restart();
    EXPECT_EQ(Settings::GetInt("coins"), 20);
}

TEST_F(SettingsTest, EachDataFolderHasItsOwnSettings) {
    Settings::SetInt("level", 4);
    // Changing the folder must also change which settings are seen. Values kept from the first
    // folder would make "level" appear here, or let the 9 end up in the wrong file.
    Storage::SetDataFolder(Outside("other"));
    EXPECT_FALSE(Settings::HasKey("level"));
    Settings::SetInt("level", 9);
    Storage::SetDataFolder(Data());
    EXPECT_EQ(Settings::GetInt("level"), 4);
}

}  // namespace
