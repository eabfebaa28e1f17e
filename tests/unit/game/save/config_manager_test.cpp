// Remote tuning values: remote value, cached value from an earlier run, built-in default.

#include "game/config/ConfigManager.h"
#include "engine/sdk/remote_variables.h"
#include "unit/game/save/save_test_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ConfigManagerTest = SaveTest;

// A new run: the record is back at its defaults and stored settings are read from disk again.
void NewRun() {
    // The configuration record is static and outlives a test's steps, so it is replaced whole.
    // What the remote service serves is left as it was; a test that wants to see the cache alone
    // also calls ServeNothing.
    ConfigManager::Configs = ConfigVariables();
    Settings::Unload();
}

TEST_F(ConfigManagerTest, RemoteValueIsUsedAndCachedForTheNextRun) {
    LocalRemoteVariables::Instance().Serve({{"interstitial_delay", "30"}});
    ConfigManager::Init();
    EXPECT_EQ(ConfigManager::Configs.interstitialTimer, 30);
    // The cache key is the remote key behind "RemoteConfig_". The -1 would show a missing entry.
    EXPECT_EQ(Settings::GetInt("RemoteConfig_interstitial_delay", -1), 30);

    NewRun();
    LocalRemoteVariables::Instance().ServeNothing();
    ConfigManager::Init();
    // NewRun put the field back to 5 and nothing is served, so 30 can come from the stored setting
    // alone.
    EXPECT_EQ(ConfigManager::Configs.interstitialTimer, 30);
}

TEST_F(ConfigManagerTest, NoValuesAndNoCacheKeepTheDefaults) {
    ConfigManager::Init();
    EXPECT_EQ(ConfigManager::Configs, ConfigVariables());
    EXPECT_EQ(ConfigManager::Configs.interstitialTimer, 5);
    EXPECT_EQ(ConfigManager::Configs.banner_show, 1);
    EXPECT_EQ(ConfigManager::Configs.adaptiveBanner, 1);
    EXPECT_EQ(ConfigManager::Configs.ab_experiment_name, "");
    // Defaults are not written to the cache; otherwise a later run could not tell them from a
    // value once served.
    EXPECT_FALSE(Settings::HasKey("RemoteConfig_interstitial_delay"));  // nothing cached
}

TEST_F(ConfigManagerTest, EveryKeyFillsItsOwnField) {
    // Several keys and fields differ in name: interstitial_delay fills interstitialTimer, and
    // min_level_interstitial fills interstitialStartLevel.
    LocalRemoteVariables::Instance().Serve({{"ab_experiment_name", "fast_ads"},
                                            {"interstitial_placement", "1"},
                                            {"interstitial_delay", "41"},
                                            {"min_level_interstitial", "3"},
                                            {"banner_show", "0"},
                                            {"adaptiveBanner", "0"},
                                            {"rvInterstitialTimer", "12"},
                                            {"interstitialStartTime", "90"}});
    ConfigManager::Init();
    ConfigVariables expected;
    expected.ab_experiment_name = "fast_ads";
    expected.interstitial_placement = 1;
    expected.interstitialTimer = 41;
    expected.interstitialStartLevel = 3;
    expected.banner_show = 0;
    expected.adaptiveBanner = 0;
    expected.rvInterstitialTimer = 12;
    expected.interstitialStartTime = 90;
    // Comparing whole records also catches a key that lands in a second field.
    EXPECT_EQ(ConfigManager::Configs, expected);

    NewRun();
    LocalRemoteVariables::Instance().ServeNothing();
    ConfigManager::Init();
    EXPECT_EQ(ConfigManager::Configs, expected);
}

TEST_F(ConfigManagerTest, IntegerTextsAreParsedLeniently) {
    // Blanks around the number and one sign are accepted; what remains must be decimal digits that
    // fit an int, or the result is 0. One past the maximum, 2147483648, gives 0 and is not
    // clamped. The minimum is written as a difference because its digits alone do not fit an int
    // literal.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"30", 30},
        {" 7 ", 7},
        {"-12", -12},
        {"+4", 4},
        {"\t9\r\n", 9},
        {"abc", 0},
        {"7a", 0},
        {"1.5", 0},
        {"", 0},
        {"   ", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"- 3", 0},
        {"--3", 0},
        {"0x10", 0},
    };
    for (const auto& c : cases) {
        // The order counts: NewRun resets the record, DeleteAll removes what the previous case
        // cached, and 99 is set last so that the reset cannot wipe it.
        NewRun();
        Settings::DeleteAll();
        ConfigManager::Configs.interstitialStartLevel = 99;
        // An empty text means "no remote value" and keeps the field; everything else is parsed.
        LocalRemoteVariables::Instance().Serve({{"min_level_interstitial", c.text}});
        ConfigManager::Init();
        // So "" leaves 99, while three blanks count as a value and parse to 0.
        const int expected = std::string(c.text).empty() ? 99 : c.value;
        EXPECT_EQ(ConfigManager::Configs.interstitialStartLevel, expected) << "'" << c.text << "'";
        if (!std::string(c.text).empty()) {
            EXPECT_EQ(Settings::GetInt("RemoteConfig_min_level_interstitial", -1), c.value)
                << "'" << c.text << "'";
        }
    }
}

TEST_F(ConfigManagerTest, PlacementWithBlanksDisablesTheWinScreenInterstitial) {
    LocalRemoteVariables::Instance().Serve({{"interstitial_placement", " 7 "}});
    ConfigManager::Init();
    EXPECT_EQ(ConfigManager::Configs.interstitial_placement, 7);
}

TEST_F(ConfigManagerTest, FloatAndTextOverloadsUseTheCacheTheSameWay) {
    // Mapvalue overwrites the variable it is given, which here starts as the built-in default.
    float ratio = 0.5f;
    std::string name = "default";

    LocalRemoteVariables::Instance().Serve({{"ratio", " 2.25 "}, {"name", "remote"}});
    ConfigManager::Mapvalue("ratio", ratio);
    ConfigManager::Mapvalue("name", name);
    EXPECT_EQ(ratio, 2.25f);
    EXPECT_EQ(name, "remote");

    NewRun();
    LocalRemoteVariables::Instance().ServeNothing();
    // New variables with the old defaults: 2.25 and "remote" can then come from the cache alone.
    float cachedRatio = 0.5f;
    std::string cachedName = "default";
    ConfigManager::Mapvalue("ratio", cachedRatio);
    ConfigManager::Mapvalue("name", cachedName);
    EXPECT_EQ(cachedRatio, 2.25f);
    EXPECT_EQ(cachedName, "remote");

    // Text that is not a number counts as a served 0, and that 0 replaces the 2.25 cached before.
    LocalRemoteVariables::Instance().Serve({{"ratio", "fast"}});
    ConfigManager::Mapvalue("ratio", cachedRatio);
    EXPECT_EQ(cachedRatio, 0.0f);
    EXPECT_EQ(Settings::GetFloat("RemoteConfig_ratio", -1.0f), 0.0f);
}

TEST_F(ConfigManagerTest, TheLocalServiceServesTheShippedRemoteConfig) {
    Storage::SetAssetsFolder(std::string(BEELINE_SOURCE_DIR) + "/assets");
    LocalRemoteVariables::Instance().ServeAssetFile();
    ConfigManager::Init();
    // The assets folder is shared state, so it is put back as soon as Init has read the file.
    Storage::SetAssetsFolder("");
    // 30 comes from the shipped file; the built-in default is 5.
    EXPECT_EQ(ConfigManager::Configs.interstitialTimer, 30);
    EXPECT_EQ(Ads::RemoteVariables().GetString("no_such_key", "fallback"), "fallback");
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
