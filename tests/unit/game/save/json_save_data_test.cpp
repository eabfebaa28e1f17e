// The JSON record store and the dictionary it stores as two lists.

#include "game/core/JsonSaveData.h"
#include "game/core/SerializedDictionary.h"
#include "unit/game/save/save_test_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A record of the shape the analytics counters use.
class CounterRecord : public JsonSaveData<CounterRecord> {
public:
    // Names the record in log messages and its file, CounterRecord.save.
    static constexpr std::string_view TypeName = "CounterRecord";
    // The order of this tuple is the order of the keys in the file, after the Timestamp that the
    // base writes first. Each key is spelled out next to its member, so the two could differ.
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"InstallTime", &CounterRecord::InstallTime},
                          JsonField{"Launches", &CounterRecord::Launches},
                          JsonField{"_events", &CounterRecord::_events}};
    }

    // Defaults other than empty and 0 let a test tell an untouched field from one that was
    // cleared.
    std::string InstallTime = "never";
    int Launches = 1;
    CustomUtilities::SerializedDictionary<std::string, int> _events;
};

using Dictionary = CustomUtilities::SerializedDictionary<std::string, int>;

// Copies the entries in enumeration order, so comparing two results checks the order as well as
// the contents.
std::vector<std::pair<std::string, int>> EntriesOf(const Dictionary& dictionary) {
    return {dictionary.begin(), dictionary.end()};
}

class JsonSaveDataTest : public SaveTest {
protected:
    // Built without asking the record, which lets a test check FilePath() against it.
    std::string Path() const { return DataFolder() + "/CounterRecord.save"; }
    void WriteFile(std::string_view text) { ASSERT_TRUE(Storage::WriteAllText(Path(), text)); }
    static void ExpectDefaults(const CounterRecord& record) {
        // A record has no timestamp until it is saved or read from a file that has one.
        EXPECT_EQ(record.Timestamp, "");
        EXPECT_EQ(record.InstallTime, "never");
        EXPECT_EQ(record.Launches, 1);
        EXPECT_EQ(record._events.Count(), 0u);
    }
};

TEST_F(JsonSaveDataTest, WritesCompactJsonWithTheTimestampFirst) {
    // The clock is held still so that the whole text of the file can be compared.
    Clock::SetFixed(DateTime(2024, 3, 7, 17, 5, 9, 0, DateTimeKind::Utc));
    CounterRecord record;
    record.InstallTime = "03/01/2024 08:00:00";
    record.Launches = 4;
    record._events["level_start"] = 3;
    record._events["b"] = 2;
    record._events["level_start"] = 5;  // keeps its place
    record.Save();

    EXPECT_EQ(record.FilePath(), Path());
    // The dictionary becomes two parallel lists: overwriting level_start with 5 left it first,
    // hence [5,2] and not [2,5].
    EXPECT_EQ(Storage::ReadAllText(Path()).value_or(""),
              R"({"Timestamp":"03/07/2024 17:05:09","InstallTime":"03/01/2024 08:00:00",)"
              R"("Launches":4,"_events":{"keyData":["level_start","b"],"valueData":[5,2]}})");
    // Save stamps the record in memory too, not just the file.
    EXPECT_EQ(record.Timestamp, "03/07/2024 17:05:09");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JsonSaveDataTest, LoadRestoresEveryFieldAndLogsTheText) {
    CounterRecord record;
    record.Launches = 9;
    record._events["a"] = 1;
    record._events["b"] = 2;
    record.Save();
    const std::string text = Storage::ReadAllText(Path()).value_or("");

    // Drops what saving logged, leaving the messages of Load.
    Log::Clear();
    const CounterRecord loaded = CounterRecord::Load();
    EXPECT_EQ(loaded.Timestamp, record.Timestamp);
    EXPECT_EQ(loaded.Launches, 9);
    EXPECT_EQ(EntriesOf(loaded._events),
              (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Loaded: CounterRecord / " + Path() + " : " + text));
}

TEST_F(JsonSaveDataTest, MissingFileGivesDefaultsSilently) {
    ExpectDefaults(CounterRecord::Load());
    // A missing file is the normal first start, so unlike an empty one it logs nothing.
    EXPECT_TRUE(Log::Entries().empty());
    EXPECT_FALSE(Storage::Exists(Path()));  // not written back
}

TEST_F(JsonSaveDataTest, EmptyObjectGivesTheConstructorDefaults) {
    // A valid object without keys: each field keeps the value its constructor gave it.
    WriteFile("{}");
    ExpectDefaults(CounterRecord::Load());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(JsonSaveDataTest, EmptyFileIsReported) {
    // A file of no length has its own message and is not reported as a parse failure.
    WriteFile("");
    ExpectDefaults(CounterRecord::Load());
    EXPECT_EQ(Errors(),
              (std::vector<std::string>{"fileContents is empty: CounterRecord : " + Path()}));
}

TEST_F(JsonSaveDataTest, UnparsableFilesAreReportedWithTheirText) {
    // One bad field is enough to refuse the whole record: numbers are neither rounded (2.5) nor
    // clamped (-2147483649 is one below the smallest int).
    const char* cases[] = {
        R"({"Launches": 4,)",                                  // broken JSON
        R"([1, 2, 3])",                                        // not an object
        R"({"Launches": "four"})",                             // a field of the wrong type
        R"({"_events": {"keyData": [1], "valueData": [1]}})",  // dictionary keys of the wrong type
        R"({"_events": 7})",                                   // dictionary that is not an object
        R"({"Launches": 1e10})",                               // beyond an int, as a float
        R"({"Launches": 10000000000})",                        // beyond an int, as a whole number
        R"({"Launches": -2147483649})",
        R"({"Launches": 2.5})",                                           // not a whole number
        R"({"_events": {"keyData": ["a"], "valueData": [3000000000]}})",  // a count beyond an int
    };
    for (const char* text : cases) {
        Log::Clear();
        WriteFile(text);
        ExpectDefaults(CounterRecord::Load());
        const auto errors = Errors();
        // Fatal, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << text;
        const std::string prefix = "Failed to parse JSON at filePath: " + Path() + ":";
        // Searching backwards from position 0 can match at the start only, so this is a "starts
        // with" test.
        EXPECT_EQ(errors[0].rfind(prefix, 0), 0u) << errors[0];
        // Prefix, newline and file text account for a known length; anything beyond that is the
        // parser's reason, whose wording is left open.
        EXPECT_GT(errors[0].size(), prefix.size() + 1 + std::string(text).size()) << errors[0];
        EXPECT_EQ(errors[0].substr(errors[0].size() - std::string(text).size() - 1),
                  "\n" + std::string(text));
        EXPECT_EQ(Storage::ReadAllText(Path()).value_or(""), text);  // the bad file stays
    }
}

// A record with a float, as tuning values would be kept.
class TuningRecord : public JsonSaveData<TuningRecord> {
public:
    static constexpr std::string_view TypeName = "TuningRecord";
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"Speed", &TuningRecord::Speed},
                          JsonField{"Steps", &TuningRecord::Steps}};
    }
    float Speed = 2.5f;
    std::vector<float> Steps;
};

TEST_F(JsonSaveDataTest, FloatsBeyondTheFloatRangeAreRefused) {
    const std::string path = DataFolder() + "/TuningRecord.save";
    const struct {
        // 1e308 and 1e300 fit a double but not a float, whose limit is about 3.4e38; -1e39 is past
        // it on the negative side. An element of a list is held to the same rule as a plain field.
        const char* text;
        bool accepted;
    } cases[] = {{R"({"Speed": 3.5, "Steps": [1, 2.5]})", true},
                 {R"({"Speed": 1e308})", false},
                 {R"({"Speed": -1e39})", false},
                 {R"({"Steps": [1, 1e300]})", false}};
    for (const auto& c : cases) {
        Log::Clear();
        ASSERT_TRUE(Storage::WriteAllText(path, c.text));
        const TuningRecord loaded = TuningRecord::Load();
        EXPECT_EQ(Errors().empty(), c.accepted) << c.text;
        EXPECT_TRUE(std::isfinite(loaded.Speed)) << c.text;
        // In the last case the Speed key is absent and the bad number is in Steps; either way a
        // refused file leaves Speed at 2.5.
        EXPECT_EQ(loaded.Speed, c.accepted ? 3.5f : 2.5f) << c.text;
    }
}

TEST_F(JsonSaveDataTest, OversizedAndDeeplyNestedFilesAreRefused) {
    // The first text is valid JSON two characters over the size limit, so it fails on reading,
    // before any parsing. The second stays within the limit, at about 100,000 characters, and is
    // refused by the parser for its 50,000 nested lists.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {std::string(FileLimits::JsonRecord, ' ') + "{}", "Failed to read file at filePath: "},
        {"{\"Launches\": " + std::string(50'000, '[') + std::string(50'000, ']') + "}",
         "Failed to parse JSON at filePath: "},
    };
    for (const auto& c : cases) {
        Log::Clear();
        WriteFile(c.text);
        ExpectDefaults(CounterRecord::Load());
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        // The printed message is cut because it may quote the whole file.
        EXPECT_EQ(errors[0].rfind(c.error + Path(), 0), 0u) << errors[0].substr(0, 200);
    }
}

TEST_F(JsonSaveDataTest, UnknownKeysAreIgnoredAndMissingOnesKeepDefaults) {
    WriteFile(R"({"Launches":6,"Unknown":[1,2],"Timestamp":"01/02/2023 03:04:05"})");
    const CounterRecord loaded = CounterRecord::Load();
    EXPECT_EQ(loaded.Launches, 6);
    EXPECT_EQ(loaded.InstallTime, "never");
    // Loading takes the timestamp from the file and does not stamp the record anew.
    EXPECT_EQ(loaded.Timestamp, "01/02/2023 03:04:05");
}

TEST_F(JsonSaveDataTest, AFailingWriteKeepsTheOldFile) {
    CounterRecord record;
    record.Save();
    // Taken after a good save, so there is an old file to lose.
    const std::string before = Storage::ReadAllText(Path()).value_or("");
    record.Launches = 77;
    Storage::InjectWriteFailure(5);
    // The failure is reported in the log and Save returns normally; the 77 stays in memory while
    // the file keeps its former text.
    record.Save();
    EXPECT_EQ(Storage::ReadAllText(Path()).value_or(""), before);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Unable to save data!\nException: ", 0), 0u);
}

TEST_F(JsonSaveDataTest, DeleteRemovesTheFile) {
    // A temporary record is enough: the path depends on the type, which is also why Delete can be
    // static.
    CounterRecord().Save();
    ASSERT_TRUE(Storage::Exists(Path()));
    CounterRecord::Delete();
    EXPECT_FALSE(Storage::Exists(Path()));
    CounterRecord::Delete();  // nothing to remove
    EXPECT_TRUE(Errors().empty());
}

// ---------------------------------------------------------------------------------------------

TEST(SerializedDictionary, StoresItsEntriesInEnumerationOrder) {
    Dictionary dictionary;
    dictionary["a"] = 1;
    dictionary["b"] = 2;
    // Fills the two lists from the entries; KeyData and ValueData are read after it.
    dictionary.OnBeforeSerialize();
    EXPECT_EQ(dictionary.KeyData(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dictionary.ValueData(), (std::vector<int>{1, 2}));

    Json json;
    dictionary.WriteJson(json);
    Dictionary restored;
    restored.ReadJson(json);
    EXPECT_EQ(EntriesOf(restored), EntriesOf(dictionary));
}

TEST(SerializedDictionary, RestoresPairsAsFarAsBothListsReach) {
    // Pairs are made up to the shorter list. A repeated key keeps its first place and takes its
    // last value, so a, b, a with 1, 2, 3 gives a = 3, b = 2. Without a key list there are no
    // entries.
    const struct {
        const char* json;
        std::vector<std::pair<std::string, int>> entries;
    } cases[] = {
        {R"({"keyData":["a","b","c"],"valueData":[1,2]})", {{"a", 1}, {"b", 2}}},
        {R"({"keyData":["a"],"valueData":[1,2,3]})", {{"a", 1}}},
        {R"({"keyData":["a","b","a"],"valueData":[1,2,3]})", {{"a", 3}, {"b", 2}}},
        {R"({"valueData":[1]})", {}},
    };
    for (const auto& c : cases) {
        Dictionary dictionary;
        // Must be gone afterwards: reading replaces the contents and does not merge into them.
        dictionary["stale"] = 9;
        dictionary.ReadJson(Json::parse(c.json));
        EXPECT_EQ(EntriesOf(dictionary), c.entries) << c.json;
    }
}

TEST(SerializedDictionary, RemovingAnEntryKeepsTheOrderOfTheOthers) {
    // The values are character codes, so each entry can be told by its key.
    Dictionary dictionary;
    for (const char* key : {"a", "b", "c", "d"})
        dictionary[key] = static_cast<int>(key[0]);
    EXPECT_TRUE(dictionary.Remove("b"));
    EXPECT_FALSE(dictionary.Remove("b"));
    // A new key goes to the end and not into the gap left by "b", while writing to "c" changes its
    // value where it stands.
    dictionary["e"] = 5;
    dictionary["c"] = 0;
    EXPECT_EQ(EntriesOf(dictionary), (std::vector<std::pair<std::string, int>>{
                                         {"a", 'a'}, {"c", 0}, {"d", 'd'}, {"e", 5}}));
    // Starts at a value no entry has, so the 'd' below must have been written by TryGetValue.
    int value = -1;
    EXPECT_TRUE(dictionary.TryGetValue("d", value));
    EXPECT_EQ(value, 'd');
    EXPECT_FALSE(dictionary.TryGetValue("b", value));
    EXPECT_FALSE(dictionary.ContainsKey("b"));
}

}  // namespace
