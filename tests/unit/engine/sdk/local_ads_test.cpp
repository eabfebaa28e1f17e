// The local ad network without a window: start-up, fill, latency, how a shown ad ends, revenue,
// and what it records.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdk/local_ads.h"
#include "platform/log.h"

namespace {

constexpr const char* kUnit = "unit-under-test";

class LocalAdsTest : public ::testing::Test {
protected:
    // The network is one shared instance, so a test begins by resetting it, and the settings go in
    // after the reset. The waits in the tests are measured against these latencies: 0.2 s falls
    // short of the 0.25 s start-up, 0.3 s gets past it.
    void SetUp() override {
        Log::SetEchoToStderr(false);
        // Some tests search the log for a message, so lines left by an earlier test have to go or
        // they could satisfy the search.
        Log::Clear();
        net().Reset();
        net().Config().InitLatencySeconds = 0.25f;
        net().Config().LoadLatencySeconds = 0.5f;
        net().Config().RewardedSeconds = 2;
        net().Config().InterstitialSeconds = 1;
    }
    void TearDown() override {
        net().Reset();
        Log::SetEchoToStderr(true);
    }

    static LocalAdNetwork& net() { return LocalAdNetwork::Instance(); }
    // Advances the network in steps of 1/60 s.
    static void Run(float seconds) {
        // Adding a half before the cast rounds to the nearest tick, so a product that lands just
        // under 18 for 0.3 s still gives 18 ticks and not 17.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            net().Tick(1.0f / 60.0f);
    }
    // Starts the network and loads one rewarded ad.
    void StartAndLoadRewarded() {
        net().SetSdkKey("key-under-test");
        net().InitializeSdk();
        // The load is requested after the start-up has finished: 0.3 s covers the 0.25 s start,
        // then 0.6 s covers the 0.5 s load.
        Run(0.3f);
        net().LoadRewardedAd(kUnit);
        Run(0.6f);
        // A failed ASSERT_TRUE returns from this helper but not from its caller, hence the
        // ASSERT_NO_FATAL_FAILURE around the calls.
        ASSERT_TRUE(net().IsRewardedAdReady(kUnit));
    }
};

TEST_F(LocalAdsTest, TheSdkReportsItsStartLaterWithTheConsentState) {
    net().Config().Consent = ConsentDialogState::Applies;
    std::vector<ConsentDialogState> reported;
    // Collecting into a vector lets the comparison below also catch a report that arrives twice.
    net().OnSdkInitialized.Subscribe(
        [&](const AdSdkConfiguration& c) { reported.push_back(c.ConsentState); });
    net().SetSdkKey("key-under-test");
    net().InitializeSdk();
    EXPECT_TRUE(reported.empty());  // never inside the call
    // 12 ticks make 0.2 s, short of the 0.25 s latency; the 6 ticks further down bring the total
    // to 0.3 s.
    Run(0.2f);
    EXPECT_FALSE(net().IsInitialized());
    Run(0.1f);
    EXPECT_EQ(reported, std::vector<ConsentDialogState>{ConsentDialogState::Applies});
    EXPECT_TRUE(net().IsInitialized());
}

TEST_F(LocalAdsTest, WithoutAKeyTheSdkNeverStarts) {
    net().InitializeSdk();
    Run(1);
    EXPECT_FALSE(net().IsInitialized());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "without an SDK key"));
}

TEST_F(LocalAdsTest, LoadsAnswerAfterTheLatencyAsTheFillSays) {
    net().SetSdkKey("key-under-test");
    net().InitializeSdk();
    Run(0.3f);
    std::vector<std::string> answers;
    net().Interstitial.OnAdLoaded.Subscribe([&](const std::string& id, const AdInfo& info) {
        answers.push_back("loaded " + id + " " + info.AdFormat);
    });
    net().Interstitial.OnAdLoadFailed.Subscribe([&](const std::string&, const AdErrorInfo& e) {
        answers.push_back("failed " + std::to_string(static_cast<int>(e.Code)));
    });
    // Fill stays off until the first load has been answered, which is due after 0.5 s: nothing at
    // 0.4 s, the failure by 0.6 s. Switching it on sooner would leave open which setting the first
    // load saw.
    net().SetFill(false);
    net().LoadInterstitial(kUnit);
    Run(0.4f);
    EXPECT_TRUE(answers.empty());
    Run(0.2f);
    net().SetFill(true);
    net().LoadInterstitial(kUnit);
    Run(0.6f);
    EXPECT_EQ(answers, (std::vector<std::string>{"failed 204", "loaded unit-under-test INTER"}));
    EXPECT_TRUE(net().IsInterstitialReady(kUnit));
    EXPECT_FALSE(net().IsInterstitialReady("another-unit"));
    // The load that failed counts as a request as well.
    EXPECT_EQ(net().LoadRequests("interstitial"), 2);
}

TEST_F(LocalAdsTest, AShownAdEndsAsConfigured) {
    struct Case {
        LocalAdOutcome Outcome;
        // Compared exactly and in order: the reward comes before the hiding, an ad closed early
        // still pays revenue, and a failed display brings neither.
        std::vector<std::string> Events;
        const char* Recorded;
    };
    const std::vector<Case> cases = {
        {LocalAdOutcome::Complete, {"displayed", "revenue", "reward", "hidden"}, "complete"},
        {LocalAdOutcome::Close, {"displayed", "revenue", "hidden"}, "closed"},
        {LocalAdOutcome::Fail, {"display failed"}, "failed"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh network. The handlers below capture this iteration's events by
        // reference, so a subscription must not live on into the next iteration.
        SetUp();
        ASSERT_NO_FATAL_FAILURE(StartAndLoadRewarded());
        std::vector<std::string> events;
        RewardedAdEvents& rv = net().Rewarded;
        rv.OnAdDisplayed.Subscribe([&](const std::string&, const AdInfo& info) {
            events.push_back("displayed");
            EXPECT_EQ(info.Placement, "bonus_level");
        });
        rv.OnAdRevenuePaid.Subscribe([&](const std::string&, const AdInfo& info) {
            events.push_back("revenue");
            // The revenue may vary by a fifth around 0.02, which is 0.016 to 0.024.
            EXPECT_GE(info.Revenue, 0.02 * 0.8);
            EXPECT_LE(info.Revenue, 0.02 * 1.2);
        });
        rv.OnAdReceivedReward.Subscribe([&](const std::string&, const AdReward&, const AdInfo&) {
            events.push_back("reward");
        });
        rv.OnAdHidden.Subscribe(
            [&](const std::string&, const AdInfo&) { events.push_back("hidden"); });
        rv.OnAdDisplayFailed.Subscribe([&](const std::string&, const AdErrorInfo&, const AdInfo&) {
            events.push_back("display failed");
        });
        net().SetNextOutcome(c.Outcome);
        net().ShowRewardedAd(kUnit, "bonus_level");
        // Nothing is delivered inside the show call; the events come with later ticks, and 2.5 s
        // outlasts the 2 s ad.
        EXPECT_TRUE(events.empty());
        Run(2.5f);
        EXPECT_EQ(events, c.Events) << ToString(c.Outcome);
        EXPECT_EQ(net().Requests().back().Outcome, c.Recorded);
        EXPECT_FALSE(net().IsShowingFullscreenAd());
        EXPECT_FALSE(net().IsRewardedAdReady(kUnit));              // used up
        EXPECT_EQ(net().NextOutcome(), LocalAdOutcome::Complete);  // only the next one
    }
}

TEST_F(LocalAdsTest, TheCloseButtonEndsTheAdEarlyWithoutAReward) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoadRewarded());
    int rewards = 0;
    net().Rewarded.OnAdReceivedReward.Subscribe(
        [&](const std::string&, const AdReward&, const AdInfo&) { ++rewards; });
    net().ShowRewardedAd(kUnit, "upgrade");
    Run(1);
    // The tolerance of 0.05 s is three ticks, room for float rounding over 60 steps.
    EXPECT_NEAR(net().SecondsLeft(), 1, 0.05f);
    net().CloseShowingAd();
    // No tick runs after the close, so the ad has to be gone and its outcome recorded by the time
    // the call returns.
    EXPECT_FALSE(net().IsShowingFullscreenAd());
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(net().Requests().back().Outcome, "closed");
}

TEST_F(LocalAdsTest, ShowingWhatIsNotLoadedFailsToDisplay) {
    net().SetSdkKey("key-under-test");
    net().InitializeSdk();
    Run(0.3f);
    // Starts at a value other than the expected one, so an event that does not arrive fails the
    // test.
    AdErrorInfo::ErrorCode code = AdErrorInfo::ErrorCode::Unspecified;
    net().Interstitial.OnAdDisplayFailed.Subscribe(
        [&](const std::string&, const AdErrorInfo& e, const AdInfo&) { code = e.Code; });
    net().ShowInterstitial(kUnit, "win_0");
    Run(0.1f);
    EXPECT_EQ(code, AdErrorInfo::ErrorCode::FullscreenAdNotReady);
}

TEST_F(LocalAdsTest, TheRequestsAreRecordedInOrder) {
    ASSERT_NO_FATAL_FAILURE(StartAndLoadRewarded());
    net().CreateBanner("banner-unit", BannerPosition::BottomCenter);
    net().ShowBanner("banner-unit");
    net().ShowRewardedAd(kUnit, "keys");
    net().HideBanner("banner-unit");
    // Loading leaves no entry, and creating and showing the banner give one between them. The
    // rewarded ad is still pending because no tick has run since it was shown.
    const Json expected = Json::parse(R"([
        {"kind": "banner", "placement": ""},
        {"kind": "rewarded", "placement": "keys", "outcome": "pending"},
        {"kind": "banner_hide", "placement": ""}])");
    EXPECT_EQ(net().RequestsJson(), expected);
}

}  // namespace
