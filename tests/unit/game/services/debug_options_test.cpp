// The developer options as the debug console offers them, on the shipped level scene.

#include <string>

#include "game/flow/LevelController.h"
#include "game/progression/UnlockMgr.h"
#include "game/services/DebugOptions.h"
#include "platform/debug_console.h"
#include "platform/storage.h"
#include "unit/game/ui/menu_fixture.h"

namespace {

// Drives the developer options through the debug console by label, as its panel would, and checks
// the effect on the save record, the console's own values, the menu's texts and the files in
// storage. Each test first loads the menu with a chosen record; levels in that record count from
// zero, while the console and the menu show them from one. Two tests call DebugOptions directly,
// to write the log file and to pass unlock lists of their own. The options are registered in SetUp
// after the menu fixture is ready, so the console can be used as soon as a test body starts.
class DebugOptionsTest : public MenuSceneTest {
protected:
    void SetUp() override {
        MenuSceneTest::SetUp();
        DebugOptions::OnStartup();
    }
    // Frames until the active scene is `name`, at most `limit`.
    bool FramesUntilScene(const std::string& name, int limit = 600) {
        // The check comes before the frame, so a scene that is already up costs no frames. The
        // name alone is not enough: the scene counts as reached once its menu panel can be found
        // too, so callers can read the menu's texts afterwards.
        for (int i = 0; i < limit; ++i) {
            if (SceneManager::ActiveSceneName() == name &&
                FindObjectOfType<VeskStudios::UIPanelMenu>())
                return true;
            Frames();
        }
        return false;
    }
};

TEST_F(DebugOptionsTest, TheConsoleListsTheOptionsByCategoryAndSort) {
    LoadMenu({.Level = 7});
    DebugConsole::ShowPanel();  // the panel reads every value when it opens
    std::vector<std::string> shown;
    // Category and label are joined in the order the console returns them, so the comparison below
    // fails on a changed order as well as on a missing or additional option.
    for (const DebugConsole::OptionView& option : DebugConsole::Options())
        shown.push_back(option.Category + "/" + option.Label);
    const std::vector<std::string> expected{
        "Debug/ResetData",   "Debug/SaveLogs",          "Debug/ShowMediationDebugger",
        "Debug/UnlockSkins", "Currency/Add250Currency", "Level Skip/Current Level",
        "Level Skip/Level",  "Level Skip/Skip Level"};
    EXPECT_EQ(shown, expected);
    // The record holds 7 and the console shows it counted from one, hence 8.
    EXPECT_EQ(DebugConsole::PropertyValue("Current Level"), "8");
    EXPECT_FALSE(DebugConsole::SetProperty("Current Level", "3")) << "read-only";
}

TEST_F(DebugOptionsTest, SkippingThreeFromLevelSevenLoadsTheLevelForTenAndShowsEleven) {
    LoadMenu({.Level = 7});
    // The value is a number of levels to skip, not a target: 7 + 3 stores 10, which is displayed
    // as 11.
    ASSERT_TRUE(DebugConsole::SetProperty("Level", "3"));
    ASSERT_TRUE(DebugConsole::InvokeAction("Skip Level"));
    EXPECT_EQ(SaveMgr::Record().Level, 10);
    EXPECT_EQ(DebugConsole::PropertyValue("Current Level"), "11") << "refreshed on the change";
    // The scene name is asked for after the skip, when the record already holds 10; asked earlier,
    // it would be chosen for level 7.
    const std::string expected = LevelController::Instance()->GetNextLevel();
    ASSERT_TRUE(FramesUntilScene(expected));
    Frames(2);
    EXPECT_EQ(TextOf("CurrentLevelText"), "LEVEL 11");
}

TEST_F(DebugOptionsTest, ALevelValueBelowTheFirstLevelIsRefused) {
    LoadMenu({.Level = 2});
    // With level 2 stored, -3 would lead to -1, just below the first level, and -100 far below it.
    // The other three are not whole numbers. A refused value must leave the option at 0.
    for (const std::string value : {"-3", "-100", "x", "1.5", ""}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(DebugConsole::SetProperty("Level", value));
        EXPECT_EQ(DebugConsole::PropertyValue("Level"), "0");
    }
    EXPECT_TRUE(DebugConsole::SetProperty("Level", "-2")) << "down to the first level is fine";
    // The action is called SwitchLevel here, not by its label as above. Its result is not checked,
    // so the record below is the proof that it ran: 2 - 2 = 0.
    DebugConsole::InvokeAction("SwitchLevel");
    EXPECT_EQ(SaveMgr::Record().Level, 0);
}

// Counts log blocks by the separator that stands before each block's count. A message that itself
// contains that separator would be counted as well, so the tests log plain texts.
int Blocks(const std::string& text) {
    int count = 0;
    for (std::size_t at = text.find(" : count: "); at != std::string::npos;
         at = text.find(" : count: ", at + 1))
        ++count;
    return count;
}

TEST_F(DebugOptionsTest, SaveLogsWritesOneBlockPerEntryAndReplacesTheFile) {
    LoadMenu({.Level = 2});
    // Loading the menu may log lines of its own; they have to go, or the block count and the
    // expected start of the file would not hold.
    Log::Clear();
    Log::Warning("low fuel");
    Log::Warning("low fuel");  // a repeat counts, it is no new entry
    // The action logs the record first: that is the second entry.
    ASSERT_TRUE(DebugOptions::Current()->SaveLogs());
    const auto text = Storage::ReadAllText(DebugOptions::LogFile);
    ASSERT_TRUE(text);
    EXPECT_EQ(Blocks(*text), 2);
    // The three line ends are the end of the count line, an empty trace and the gap before the
    // next block.
    const std::string first = "Warning : low fuel : count: 2\n\n\n";
    EXPECT_EQ(text->substr(0, first.size()), first) << "type, message, count, trace, gap";
    const std::string second = text->substr(first.size());
    EXPECT_EQ(second.rfind("Log : PlayerData: {", 0), 0u);
    EXPECT_NE(second.find("\"Level\":2"), std::string::npos) << "the record as JSON";
    // The tail is 14 characters: 11 for the count text and three line ends.
    EXPECT_EQ(second.substr(second.size() - 14), " : count: 1\n\n\n");

    Log::Clear();
    Log::Error("engine out");
    ASSERT_TRUE(DebugOptions::Current()->SaveLogs());
    const auto again = Storage::ReadAllText(DebugOptions::LogFile);
    ASSERT_TRUE(again);
    // The save logs the record again, so the error and the record make two blocks. Appending to
    // the earlier file would give four.
    EXPECT_EQ(Blocks(*again), 2) << "replaced, not appended";
    EXPECT_EQ(again->rfind("Error : engine out : count: 1\n\n\n", 0), 0u);
    EXPECT_EQ(again->find("low fuel"), std::string::npos);
}

TEST_F(DebugOptionsTest, UnlockAllLeavesTheFullListsWithoutDuplicates) {
    LoadMenu({.Level = 2});
    // The record starts with a duplicate and out of order, so adding the missing ids at the end
    // would not pass: the result must equal the lists handed in.
    SaveMgr::Record().SkinUnlocks = {3, 0, 3};
    SaveMgr::Record().HiveUnlocks = {1};
    DebugOptions::UnlockAll({0, 1, 2, 3}, {0, 1, 2});
    EXPECT_EQ(SaveMgr::Record().SkinUnlocks, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(SaveMgr::Record().HiveUnlocks, (std::vector<int>{0, 1, 2}));
    // The test itself does not save, so the new list can be in the file just because UnlockAll
    // wrote it.
    const auto bytes = Storage::ReadAllBytes(SaveMgr::FilePath());
    ASSERT_TRUE(bytes);
    const auto saved = SaveData::Deserialize(*bytes);
    ASSERT_TRUE(saved.Value);
    EXPECT_EQ(saved.Value->SkinUnlocks, (std::vector<int>{0, 1, 2, 3})) << "saved";
}

TEST_F(DebugOptionsTest, UnlockSkinsUnlocksTheWholeCatalogueOnce) {
    LoadMenu({.Level = 2});
    const UnlockMgr* unlocks = FindObjectOfType<UnlockMgr>();
    ASSERT_NE(unlocks, nullptr);
    ASSERT_GT(unlocks->SkinUnlocks.size(), 1u);
    std::vector<int> skins, hives;
    for (const UnlockSO& item : unlocks->SkinUnlocks)
        skins.push_back(item.Id);
    for (const UnlockSO& item : unlocks->HiveUnlocks)
        hives.push_back(item.Id);
    // The last skin stands first and twice, so the expected catalogue order cannot come from
    // leaving the old entries in place.
    SaveMgr::Record().SkinUnlocks = {skins.back(), 0, skins.back()};
    ASSERT_TRUE(DebugConsole::InvokeAction("UnlockSkins"));
    EXPECT_EQ(SaveMgr::Record().SkinUnlocks, skins);
    EXPECT_EQ(SaveMgr::Record().HiveUnlocks, hives);
    ASSERT_TRUE(DebugConsole::InvokeAction("UnlockSkins"));
    EXPECT_EQ(SaveMgr::Record().SkinUnlocks, skins) << "a second run adds nothing";
}

TEST_F(DebugOptionsTest, AddCurrencyAndResetData) {
    LoadMenu({.Level = 6, .Currency = 40});
    ASSERT_TRUE(DebugConsole::InvokeAction("Add250Currency"));
    EXPECT_EQ(SaveMgr::Record().Currency, 290);
    EXPECT_EQ(TextOf("CurrencyText"), "290");

    ASSERT_TRUE(DebugConsole::InvokeAction("ResetData"));
    EXPECT_EQ(SaveMgr::Record().Level, 0);
    EXPECT_EQ(SaveMgr::Record().Currency, 0);
    EXPECT_EQ(DebugConsole::PropertyValue("Current Level"), "1");
    bool splash = false;
    // The loop stops at the first sight of the boot scene, because that scene may move on to
    // another one before the 300 frames are over.
    for (int i = 0; i < 300 && !splash; ++i) {
        Frames();
        splash = SceneManager::ActiveSceneName() == "Splash";
    }
    EXPECT_TRUE(splash) << "a new start at the boot scene";
}

}  // namespace
