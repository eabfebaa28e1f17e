// The ads controller: start-up, interstitial pacing by level and cool-down, the retry back-off,
// rewarded ads and their callbacks, the banner and the paid impressions.

#include <string>
#include <vector>

#include "engine/scene/lifecycle.h"
#include "game/services/VeskGDPR.h"
#include "platform/ui.h"
#include "services_fixture.h"

namespace {

// Runs AdManager against a local ad network and checks the ads shown, the load requests, the log
// lines and the analytics events. A test first serves its remote values or sets the network's
// behaviour, then starts the ads, asks for one and lets time pass with RunSeconds or RunUntil,
// because loading, showing and closing take time. Remote values have to be served before StartAds,
// which reads them. The manager and the services are shared static state, so tests that start up
// several times call ResetStatics in each round.
constexpr const char* kMinLevel = "Ad Not Ready - Min level not reached";
constexpr const char* kNotYet = "Ad not ready - Not time yet : ";

// The seconds left of the latest "Not time yet" line; -1 without one.
float SecondsLeftLogged() {
    // Each matching line overwrites the value, so the latest one wins.
    float left = -1;
    for (const std::string& text : LoggedTexts(LogLevel::Info)) {
        // The size check comes first because the subtraction would wrap around on a shorter text.
        // The ending "s Left" has six characters, and stof stops at its "s": a tail of "3.0s Left"
        // gives 3.
        if (text.rfind(kNotYet, 0) == 0 && text.size() > 6 &&
            text.substr(text.size() - 6) == "s Left")
            left = std::stof(text.substr(std::string(kNotYet).size()));
    }
    return left;
}

using AdManagerTest = ServicesTest;

TEST_F(AdManagerTest, StartsTheSdkReadsTheRemoteConfigurationAndLoadsBothFormats) {
    LocalRemoteVariables::Instance().Serve({{"interstitial_delay", "12"}});
    AdManager& ads = StartAds();
    EXPECT_EQ(GameObject::Find("AdManager"), &ads.GetGameObject());
    EXPECT_TRUE(Network().IsInitialized());
    EXPECT_EQ(ConfigManager::Configs.interstitialTimer, 12);  // read once the SDK is up
    EXPECT_EQ(Network().LoadRequests("interstitial"), 1);
    EXPECT_EQ(Network().LoadRequests("rewarded"), 1);
    EXPECT_TRUE(ads.IsRewardedAvailable());
    EXPECT_EQ(AdManager::Instance(), &ads);  // one instance
}

TEST_F(AdManagerTest, NothingIsAvailableBeforeTheSdkHasInitialised) {
    // The instance exists, but the test does not wait for the SDK as the others do through
    // StartAds.
    AdManager* ads = AdManager::Instance();
    EXPECT_FALSE(ads->IsRewardedAvailable());
    ads->ShowInterstitial("win_0");
    bool rewarded = false;
    ads->ShowRewardedAd("upgrade", [&] { rewarded = true; });
    // Gives a request that was wrongly held back the chance to show an ad or run its callback.
    RunSeconds(0.1f);
    EXPECT_TRUE(Shown("interstitial").empty());
    EXPECT_TRUE(Shown("rewarded").empty());
    EXPECT_FALSE(rewarded);
}

TEST_F(AdManagerTest, TheMinimumLevelRefusesInterstitialsWithItsMessage) {
    LocalRemoteVariables::Instance().Serve({{"min_level_interstitial", "3"}});
    AdManager& ads = StartAds();
    SaveMgr::Data->Level = 2;
    ads.ShowInterstitial("win_0");
    RunSeconds(0.1f);
    EXPECT_EQ(CountLog(LogLevel::Info, kMinLevel), 1);
    EXPECT_TRUE(Shown("interstitial").empty());

    // The minimum itself is enough: level 3 passes a minimum of 3. The refusal count staying at 1
    // shows that the second call logged no new refusal.
    SaveMgr::Data->Level = 3;
    ads.ShowInterstitial("win_0");
    RunSeconds(0.1f);
    EXPECT_EQ(CountLog(LogLevel::Info, kMinLevel), 1);
    EXPECT_EQ(Shown("interstitial"), std::vector<std::string>{"win_0"});
}

TEST_F(AdManagerTest, TheFirstInterstitialShowsAtOnceAndRunsItsCallbacks) {
    AdManager& ads = StartAds();
    int shown = 0;
    int closed = 0;
    ads.ShowInterstitial(
        "win_1", [&] { ++shown; }, [&] { ++closed; });
    // Long enough for the ad to appear, and well short of the second it runs.
    RunSeconds(0.1f);
    EXPECT_EQ(Shown("interstitial"), std::vector<std::string>{"win_1"});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(Network().IsShowingFullscreenAd());
    RunSeconds(1.1f);  // the ad runs its second, then the player has seen it
    EXPECT_FALSE(Network().IsShowingFullscreenAd());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Network().LoadRequests("interstitial"), 2);       // the next one loads at once
    EXPECT_EQ(EventsOf("product_analytics", "ad").size(), 2u);  // the banner, the interstitial
}

TEST_F(AdManagerTest, TheCoolDownRefusesWithTheTimeLeftAndThenShows) {
    LocalRemoteVariables::Instance().Serve({{"interstitial_delay", "5"}});
    AdManager& ads = StartAds();
    ads.ShowInterstitial("win_0");
    ASSERT_TRUE(RunUntil([] { return !Network().IsShowingFullscreenAd(); }));
    // The cool-down counts from the moment the ad is gone, not from the request. The tolerance
    // below allows for the length of a frame.
    const float hiddenAt = Time::TimeSinceStart();
    EXPECT_NEAR(ads.NextInterAdTime(), hiddenAt + 5, 0.05f);

    // 2 of the 5 seconds pass, so the refusal has to name about 3. The 4 seconds after it make 6
    // in all, past the cool-down.
    RunSeconds(2);
    ads.ShowInterstitial("win_0");
    EXPECT_NEAR(SecondsLeftLogged(), 3, 0.1f);
    RunSeconds(4);
    ads.ShowInterstitial("win_0");
    RunSeconds(0.1f);
    EXPECT_EQ(Shown("interstitial").size(), 2u);
}

TEST_F(AdManagerTest, ARewardHalvesTheCoolDownAndMayShortenALongerOne) {
    LocalRemoteVariables::Instance().Serve({{"interstitial_delay", "30"}});
    AdManager& ads = StartAds();
    ads.ShowInterstitial("win_0");
    ASSERT_TRUE(RunUntil([] { return !Network().IsShowingFullscreenAd(); }));  // 30 s from here

    bool rewarded = false;
    ads.ShowRewardedAd("upgrade", [&] { rewarded = true; });
    ASSERT_TRUE(RunUntil([&] { return rewarded; }));
    // Taken while the rewarded ad may still be on screen: the halved cool-down of 30 / 2 = 15 s
    // runs from the reward, not from the closing. It replaces the later time set by the
    // interstitial.
    const float rewardAt = Time::TimeSinceStart();
    EXPECT_NEAR(ads.NextInterAdTime(), rewardAt + 15, 0.05f);
    ASSERT_TRUE(RunUntil([] { return !Network().IsShowingFullscreenAd(); }));

    // Waits until 14 s after the reward, however long the ad took to close, so about 1 s of the 15
    // is left.
    RunSeconds(rewardAt + 14 - Time::TimeSinceStart());
    ads.ShowInterstitial("win_0");
    // Being above 0 also rules out the -1 that stands for no such line in the log.
    EXPECT_GT(SecondsLeftLogged(), 0);
    EXPECT_LT(SecondsLeftLogged(), 1.1f);
    // 14 + 1.5 = 15.5 s after the reward, just past the halved cool-down.
    RunSeconds(1.5f);
    ads.ShowInterstitial("win_0");  // well before the 30 s of the interstitial
    RunSeconds(0.1f);
    EXPECT_EQ(Shown("interstitial").size(), 2u);
}

TEST(AdManagerRetry, TheDelayDoublesFromTwoToSixtyFourSeconds) {
    // The delay is 2 to the power of the attempt, up to the sixth: attempt 3 gives 8 s, while 7
    // and 40 both stay at 64 s.
    const std::vector<std::pair<int, float>> cases = {{1, 2},  {2, 4},  {3, 8},  {4, 16},
                                                      {5, 32}, {6, 64}, {7, 64}, {40, 64}};
    for (const auto& [attempt, delay] : cases)
        EXPECT_EQ(AdManager::RetryDelay(attempt), delay) << attempt;
}

TEST_F(AdManagerTest, FailedLoadsBackOffAndASuccessResetsTheSequence) {
    // Without latency a failure follows its request almost at once, so the measured gaps are the
    // retry delays alone.
    Network().Config().LoadLatencySeconds = 0;
    Network().SetFill(false);
    AdManager& ads = *AdManager::Instance();
    // The gaps between the moments the interstitial unit is asked for an ad, from the first load.
    ASSERT_TRUE(RunUntil([] { return Network().LoadRequests("interstitial") == 1; }));
    std::vector<float> gaps;
    float last = Time::TimeSinceStart();
    int seen = 1;
    while (gaps.size() < 7) {
        // The limit of 70 s lies just above the longest delay of 64 s.
        ASSERT_TRUE(RunUntil([&] { return Network().LoadRequests("interstitial") > seen; }, 70));
        seen = Network().LoadRequests("interstitial");
        gaps.push_back(Time::TimeSinceStart() - last);
        last = Time::TimeSinceStart();
    }
    const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(gaps[i], expected[i], 0.1f) << "retry " << i + 1;
    // The first load and six retries have failed so far; the seventh retry has been requested, but
    // its failure is not yet counted.
    EXPECT_EQ(ads.InterRetryAttempt(), 7);
    RunSeconds(0.1f);  // the seventh retry fails too; the eighth is scheduled
    EXPECT_EQ(ads.InterRetryAttempt(), 8);
    // The retry is looked up by its name as text, so this string must match the one AdManager
    // schedules.
    EXPECT_TRUE(ads.IsInvoking("LoadInterstitial"));

    // Ads come back: the next retry fills and the count starts again.
    Network().SetFill(true);
    // The unit may be ready before AdManager has heard of it, so a little more time passes before
    // the counter is read.
    ASSERT_TRUE(RunUntil(
        [] { return Network().InterstitialUnit().State == LocalAdNetwork::UnitState::Ready; }, 70));
    RunSeconds(0.1f);
    EXPECT_EQ(ads.InterRetryAttempt(), 0);
    // The ad already loaded can still be shown; only the load after it fails. That makes it the
    // first failure of a new sequence.
    Network().SetFill(false);
    ads.ShowInterstitial("win_0");
    ASSERT_TRUE(RunUntil([] { return !Network().IsShowingFullscreenAd(); }));
    seen = Network().LoadRequests("interstitial");  // the load after the hidden ad fails ...
    last = Time::TimeSinceStart();
    ASSERT_TRUE(RunUntil([&] { return Network().LoadRequests("interstitial") > seen; }, 10));
    EXPECT_NEAR(Time::TimeSinceStart() - last, 2, 0.1f);  // ... and waits 2 s again
}

TEST_F(AdManagerTest, ARewardedAdClosedEarlyRunsNoCallbackAndTheNextOneLoads) {
    AdManager& ads = StartAds();
    int rewards = 0;
    int failures = 0;
    // Applies to the next ad shown, so it has to be set before the request.
    Network().SetNextOutcome(LocalAdOutcome::Close);
    ads.ShowRewardedAd(
        "upgrade", [&] { ++rewards; }, [&] { ++failures; });
    RunSeconds(0.2f);
    EXPECT_TRUE(Network().IsShowingFullscreenAd());
    ASSERT_TRUE(RunUntil([] { return !Network().IsShowingFullscreenAd(); }));
    RunSeconds(0.1f);
    EXPECT_EQ(rewards, 0);
    // Closing early is no failure either: neither callback runs, and the watched count below stays
    // at 0.
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(Network().LoadRequests("rewarded"), 2);
    EXPECT_EQ(Network().Requests().back().Outcome, "closed");
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("watch_rewarded"), 0);
}

TEST_F(AdManagerTest, ARewardedAdRunsOnlyTheLatestRequestsCallbacks) {
    AdManager& ads = StartAds();
    std::vector<std::string> ran;
    ads.ShowRewardedAd("upgrade", [&] { ran.push_back("first"); });
    RunSeconds(0.2f);
    // While it shows nothing is ready: this request shows nothing but replaces the callbacks.
    ads.ShowRewardedAd("unlock", [&] { ran.push_back("second"); });
    ASSERT_TRUE(RunUntil([] { return !Network().IsShowingFullscreenAd(); }));
    // The reward of the ad on screen goes to the callback set last, though that ad was shown for
    // "upgrade". The "unlock" request never shows an ad of its own.
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
    EXPECT_EQ(Shown("rewarded"), std::vector<std::string>{"upgrade"});
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("watch_rewarded"), 1);
}

TEST_F(AdManagerTest, ADisplayFailureRunsTheFailureCallbackOnly) {
    AdManager& ads = StartAds();
    int rewards = 0;
    int failures = 0;
    Network().SetNextOutcome(LocalAdOutcome::Fail);
    ads.ShowRewardedAd(
        "keys", [&] { ++rewards; }, [&] { ++failures; });
    RunSeconds(0.2f);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rewards, 0);
    // The failed display has used up the loaded ad, so a second load follows.
    EXPECT_EQ(Network().LoadRequests("rewarded"), 2);

    int closed = 0;
    // Set anew, because the rewarded ad above took the first outcome.
    Network().SetNextOutcome(LocalAdOutcome::Fail);
    ads.ShowInterstitial("win_0", nullptr, [&] { ++closed; });
    RunSeconds(0.2f);
    // The closing callback runs although nothing was shown, so a caller that waits for it can go
    // on. The callback for showing may be null.
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ads.NextInterAdTime(), 0);  // a failed display starts no cool-down
}

TEST_F(AdManagerTest, TheBannerIsShownOnceUntilHidden) {
    // Written before Init reads it, and both before StartAds, so that the banner waits for
    // ShowBanner.
    WriteAsset("resources/SDKSettings.json", SettingsJson(false));
    SDKSettings::Init();
    AdManager& ads = StartAds();
    EXPECT_TRUE(Shown("banner").empty());  // not shown on start
    ads.ShowBanner();
    ads.ShowBanner();
    // The second call changes nothing: one banner shown and one analytics event.
    EXPECT_EQ(Shown("banner").size(), 1u);
    EXPECT_EQ(EventsOf("product_analytics", "ad").size(), 1u);
    EXPECT_EQ(EventsOf("product_analytics", "ad")[0].value("location", ""), "bottomCenter");
    ads.HideBanner();
    EXPECT_FALSE(Network().BannerShowing());
    ads.ShowBanner();
    EXPECT_EQ(Shown("banner").size(), 2u);
    EXPECT_TRUE(Network().BannerShowing());
}

TEST_F(AdManagerTest, TheBannerIsAdaptiveAsTheRemoteConfigurationSays) {
    // Only "1" turns the adaptive banner on; "2" counts as off just like "0". The network takes
    // the answer as the text "True" or "False".
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"1", "True"}, {"0", "False"}, {"2", "False"}};
    for (const auto& [remote, parameter] : cases) {
        // AdManager keeps one instance and reads its configuration while starting, so each round
        // starts everything again before it serves the next value.
        ResetStatics();
        SDKSettings::Init();
        ProductAnalytics::Initialize();
        SaveMgr::Load();
        LocalRemoteVariables::Instance().Serve({{"adaptiveBanner", remote}});
        StartAds();
        EXPECT_EQ(Network().BannerExtraParameter("adaptive_banner"), parameter) << remote;
        EXPECT_EQ(Network().BannerStatus().Background, (Color{1, 1, 1, 1}));
        EXPECT_EQ(Network().BannerStatus().Position, BannerPosition::BottomCenter);
    }
}

TEST_F(AdManagerTest, APaidImpressionGoesToAttributionAndToAppAnalyticsOnceReady) {
    // With its dependencies missing, app analytics does not become ready, so the first impression
    // reaches attribution only.
    LocalAnalytics::Instance().SetDependencyStatus(DependencyStatus::UnavailableMissing);
    StartAnalytics();
    StartAds();  // the banner shows on start: one paid impression
    EXPECT_FALSE(Analytics::AppAnalyticsInitialized);
    EXPECT_EQ(EventsOf("attribution", "ad_revenue").size(), 1u);
    EXPECT_TRUE(EventsOf("app_analytics", "ad_impression").empty());

    Analytics::AppAnalyticsInitialized = true;
    // A banner that refreshes every second brings new paid impressions without another request
    // from the test.
    Network().Config().BannerRefreshSeconds = 1;
    ASSERT_TRUE(RunUntil([] { return !EventsOf("app_analytics", "ad_impression").empty(); }, 40));
    const Json impression = EventsOf("app_analytics", "ad_impression")[0];
    EXPECT_EQ(impression.value("ad_format", ""), "BANNER");
    EXPECT_EQ(impression.value("ad_platform", ""), "Local Ad Network");
    EXPECT_EQ(impression.value("currency", ""), "USD");
    EXPECT_EQ(impression.value("ad_unit_name", ""), "[banner ad unit]");
    EXPECT_GT(impression.value("value", 0.0), 0.0);
    // RunUntil stops once the first impression reaches app analytics, so the newest attribution
    // event should be the same impression, with the same value.
    const Json revenue = EventsOf("attribution", "ad_revenue").back();
    EXPECT_EQ(revenue.value("source", ""), "ad_mediation");
    // The two defaults differ, so events that both lack the amount cannot pass as equal.
    EXPECT_EQ(revenue.value("revenue", 0.0), impression.value("value", -1.0));
    EXPECT_EQ(revenue.value("currency", ""), "USD");
}

TEST_F(AdManagerTest, TheAfterLoadHookCreatesTheInstanceOnlyOnce) {
    AdManager::InitializeAfterLoad();
    AdManager::InitializeAfterLoad();
    RunSeconds(1);
    int holders = 0;
    // Counts the root objects by name, since Find would return one holder and hide a second.
    for (GameObject* root : SceneRoots())
        holders += root->Name() == "AdManager" ? 1 : 0;
    EXPECT_EQ(holders, 1);
    // A second instance would have asked for an ad of its own.
    EXPECT_EQ(Network().LoadRequests("interstitial"), 1);
}

TEST_F(AdManagerTest, TheSdkDebuggingScreenTellsTheUnitsAndClosesWithItsButton) {
    StartAds();
    Network().ShowMediationDebugger();
    Frames(2);
    const GameObject* screen = GameObject::Find("AdDebugger");
    ASSERT_TRUE(screen && screen->ActiveInHierarchy());
    const std::string text = GameObject::Find("AdDebuggerText")->GetComponent<Text>()->GetText();
    EXPECT_NE(text.find("Interstitial: ready"), std::string::npos) << text;
    EXPECT_NE(text.find("Rewarded: ready"), std::string::npos) << text;
    EXPECT_NE(text.find("Consent dialog: DoesNotApply"), std::string::npos) << text;
    const std::optional<Vector2> close = EventSystem::ElementCenter("AdDebuggerCloseButton");
    ASSERT_TRUE(close.has_value());
    // Tapping the button's position on the screen tests the way through the event system, not just
    // the button's handler.
    Tap(*close);
    Frames(1);
    EXPECT_FALSE(Network().DebuggerShowing());
    // The pointer found earlier is used again: closing makes the screen inactive and does not
    // destroy it.
    EXPECT_FALSE(screen->ActiveInHierarchy());
}

TEST_F(AdManagerTest, TheConsentFindingGoesToTheConsentModule) {
    const std::vector<std::pair<ConsentDialogState, VeskGDPR::UserStatus>> cases = {
        {ConsentDialogState::Applies, VeskGDPR::UserStatus::Applies},
        {ConsentDialogState::DoesNotApply, VeskGDPR::UserStatus::DoesNotApply},
        {ConsentDialogState::Unknown, VeskGDPR::UserStatus::Unknown}};
    for (const auto& [found, status] : cases) {
        // The finding is passed on during start-up, so each round starts from nothing and sets the
        // network's answer before StartAds.
        ResetStatics();
        SDKSettings::Init();
        SaveMgr::Load();
        Network().Config().Consent = found;
        StartAds();
        EXPECT_EQ(VeskGDPR::Status(), status) << ToString(found);
    }
}

TEST_F(AdManagerTest, TheBannerStepsAsideWhileTheConsentPromptIsOnScreen) {
    WriteAsset("resources/SDKSettings.json", SettingsJson(false));
    SDKSettings::Init();
    AdManager& ads = StartAds();
    // The prompt opens before the banner is asked for, so ShowBanner only leaves a wish that is
    // carried out when the prompt closes.
    VeskGDPR::ViewOpened();
    ads.ShowBanner();
    EXPECT_TRUE(Shown("banner").empty());
    EXPECT_FALSE(ads.BannerShowing());
    VeskGDPR::ViewClosed();  // shown when the prompt goes, though it never showed before
    EXPECT_EQ(Shown("banner").size(), 1u);
    EXPECT_TRUE(Network().BannerShowing());

    // Now the banner is already on screen: the prompt hides it, and closing brings it back without
    // another ShowBanner.
    VeskGDPR::ViewOpened();
    EXPECT_FALSE(Network().BannerShowing());
    VeskGDPR::ViewClosed();
    EXPECT_TRUE(Network().BannerShowing());
}

}  // namespace
