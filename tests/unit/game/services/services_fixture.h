#pragma once
// A game test with the services: an empty scene, SDK settings of the test's own (so its secrets are
// known), the save record loaded, and the local ad network tuned to answer quickly. Its functions
// run the clock, start the ads controller and the analytics, and read what the stand-ins recorded.

#include <cmath>
#include <string>
#include <vector>

#include "engine/sdk/analytics_local.h"
#include "engine/sdk/local_ads.h"
#include "engine/sdk/remote_variables.h"
#include "game/config/ConfigManager.h"
#include "game/config/SDKSettings.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/services/Analytics.h"
#include "platform/clock.h"
#include "platform/time.h"
#include "unit/game/flow/game_fixture.h"

// The deployment identifiers of the test's SDK settings.
inline const std::vector<std::string>& TestSecrets() {
    // The position in this list has a meaning, because SettingsJson reads it by index: 0 is the ad
    // SDK key, 1 to 8 the Android and iOS values, 9 to 13 the CN ones, 14 to 24 the Android
    // milestone tokens and 25 to 35 the iOS ones. The last two belong to the product analytics.
    // New entries go at the end, or the indexes must move with them.
    static const std::vector<std::string> secrets = {"sdkkey-Zq81-test",
                                                     "inter-unit-4f2a",
                                                     "rewarded-unit-9c3e",
                                                     "banner-unit-77d1",
                                                     "ios-inter-unit-1",
                                                     "ios-rv-unit-2",
                                                     "ios-banner-unit-3",
                                                     "apptoken-k2m9x",
                                                     "iosapptoken-p3q8",
                                                     "cn-inter-unit-1",
                                                     "cn-rv-unit-2",
                                                     "cn-banner-unit-3",
                                                     "cnapptoken-a1b2",
                                                     "cniostoken-c3d4",
                                                     "wi3and",
                                                     "wi5and",
                                                     "wr3and",
                                                     "wr5and",
                                                     "d1rand",
                                                     "d3rand",
                                                     "d7rand",
                                                     "lv5and",
                                                     "lv10an",
                                                     "lv20an",
                                                     "lv50an",
                                                     "wi3ios",
                                                     "wi5ios",
                                                     "wr3ios",
                                                     "wr5ios",
                                                     "d1rios",
                                                     "d3rios",
                                                     "d7rios",
                                                     "lv5ios",
                                                     "lv10io",
                                                     "lv20io",
                                                     "lv50io",
                                                     "product-game-5k1",
                                                     "product-key-8w2"};
    return secrets;
}

class ServicesTest : public GameTest {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp would merely return from that function; the wrapper
        // makes this one stop too, before it works on a half-built game.
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        WriteAsset("resources/SDKSettings.json", SettingsJson(true));
        // These two values are spelled out again and must stay equal to the last two entries of
        // TestSecrets, or the secrets test would search for texts that are not in use.
        WriteAsset("resources/AnalyticsSdkSettings.json",
                   R"({"androidEnabled": true, "androidGameID": "product-game-5k1",
                       "androidSDKKey": "product-key-8w2"})");
        // Both settings files have to be written before the services are initialized, as that is
        // when they are to be picked up.
        ProductAnalytics::Initialize();
        SDKSettings::Init();
        ASSERT_TRUE(SDKSettings::Settings.has_value());
        LocalRemoteVariables::Instance().ServeNothing();
        SaveMgr::Load();
        LoadSceneFile("Main", R"({"objects": [{"name": "Ground"}]})");
        // This is a reference to the network's own settings, so the assignments below take effect
        // on the network itself.
        LocalAdNetwork::Settings& network = Network().Config();
        // Start and first load together take 0.25 + 0.5 = 0.75 seconds, which fits into the one
        // second StartAds runs. Longer values here need a longer wait there.
        network.InitLatencySeconds = 0.25f;
        network.LoadLatencySeconds = 0.5f;
        network.InterstitialSeconds = 1;
        network.RewardedSeconds = 2;
    }

    // Builds the SDK settings as JSON text, with the banner flag as the one part a test can
    // choose. The identifiers are inserted without escaping, so they must not contain quotes or
    // backslashes.
    static std::string SettingsJson(bool showBannerOnStart) {
        const auto& s = TestSecrets();
        std::string json =
            R"({"AdSdkKey": ")" + s[0] + R"(", "ShowBannerOnStart": )" +
            (showBannerOnStart ? "true" : "false") + R"(, "AndroidInterstitialAdUnitId": ")" +
            s[1] + R"(", "AndroidRewardedAdUnitId": ")" + s[2] +
            R"(", "AndroidBannerAdUnitId": ")" + s[3] + R"(", "IOSInterstitialAdUnitId": ")" +
            s[4] + R"(", "IOSRewardedAdUnitId": ")" + s[5] + R"(", "IOSBannerAdUnitId": ")" + s[6] +
            R"(", "AttributionAndroidToken": ")" + s[7] + R"(", "AttributionIOSToken": ")" + s[8] +
            R"(", "CNInterstitialAdUnitId": ")" + s[9] + R"(", "CNRewardedAdUnitId": ")" + s[10] +
            R"(", "CNBannerAdUnitId": ")" + s[11] + R"(", "CNAttributionAndroidToken": ")" + s[12] +
            R"(", "CNAttributionIOSToken": ")" + s[13] + R"(", "AttributionMilestoneTokens": [)";
        // The order must match the milestone tokens in TestSecrets. For example, i = 7 is
        // level_achieved_5 and takes entry 21, lv5and, for Android and entry 32, lv5ios, for iOS.
        const char* events[] = {"watch_inter_3",     "watch_inter_5",    "watch_rewarded_3",
                                "watch_rewarded_5",  "d1_retained",      "d3_retained",
                                "d7_retained",       "level_achieved_5", "level_achieved_10",
                                "level_achieved_20", "level_achieved_50"};
        // The bound of 11 is the number of events above and also the distance between the Android
        // and iOS tokens, so a new event changes all three places.
        for (int i = 0; i < 11; ++i) {
            // The comma goes before every entry but the first, which keeps the array valid JSON.
            json += std::string(i ? ", " : "") + R"({"Event": ")" + events[i] +
                    R"(", "AttributionAndroidToken": ")" + s[14 + i] +
                    R"(", "AttributionIOSToken": ")" + s[25 + i] + R"("})";
        }
        return json + "]}";
    }

    static LocalAdNetwork& Network() { return LocalAdNetwork::Instance(); }

    // Runs frames of 1/60 s for `seconds` of game time.
    void RunSeconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0f))); }

    // Runs frames until `condition` holds or `seconds` pass; whether it held.
    template <class Condition>
    bool RunUntil(Condition condition, float seconds = 10) {
        // The condition is tested before each frame, so one that already holds costs no game time.
        // The default of 10 seconds gives at most 600 frames.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (condition())
                return true;
            Frames();
        }
        // One more test is needed here, since the last frame of the loop may have made the
        // condition true.
        return condition();
    }

    // Creates the ads controller and runs until the SDK is up and both formats are loaded.
    AdManager& StartAds() {
        AdManager* ads = AdManager::Instance();
        EXPECT_NE(ads, nullptr);
        // Loading takes game time, so without these frames a test could ask for an ad that is not
        // there yet.
        RunSeconds(1);
        return *ads;
    }

    // The analytics start as after the first scene load, with the dependency check answered.
    void StartAnalytics() {
        Analytics::Init();
        // The dependency check is answered in the background; waiting here keeps a test from
        // logging events before the answer.
        LocalAnalytics::Instance().WaitForBackgroundWork();
    }

    // The events one analytics service recorded, by name.
    static std::vector<std::string> EventNames(const std::string& service) {
        std::vector<std::string> names;
        for (const Json& event : LocalAnalytics::Instance().Events()) {
            // A missing field reads as an empty string, so an event without a service does not
            // match a named one.
            if (event.value("service", "") == service)
                names.push_back(event.value("name", ""));
        }
        return names;
    }
    // Gives the whole events of one name, in recorded order, for tests that look at the fields or
    // the number of events.
    static std::vector<Json> EventsOf(const std::string& service, const std::string& name) {
        std::vector<Json> found;
        for (const Json& event : LocalAnalytics::Instance().Events()) {
            if (event.value("service", "") == service && event.value("name", "") == name)
                found.push_back(event);
        }
        return found;
    }

    // The show requests of one kind the ad network received, by placement.
    static std::vector<std::string> Shown(const std::string& kind) {
        // Placements stay in the order of the requests and repeats are kept, so a test can check
        // both the sequence and the count.
        std::vector<std::string> placements;
        for (const LocalAdNetwork::Request& request : Network().Requests()) {
            if (request.Kind == kind)
                placements.push_back(request.Placement);
        }
        return placements;
    }
};
