// The deployment identifiers (SDK keys, ad unit ids, attribution tokens) never reach a log line,
// an analytics record or file, or the screen, however busy the services are.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/scene/lifecycle.h"
#include "game/services/CPEAnalytics.h"
#include "game/services/InAppReview.h"
#include "platform/ui.h"
#include "services_fixture.h"

namespace {

using SecretsTest = ServicesTest;

// Puts the ads, the analytics and the review request through a busy session, then searches all
// they left behind for the identifiers in TestSecrets. Log lines, recorded events, analytics files
// and screen texts are each joined into one string, so a single search per identifier covers each
// place. The session has to come first and its background work has to end before the files are
// read. A second test covers the replacement of identifiers by labels in the log itself.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every text on screen, in every loaded or persistent object.
std::string ScreenTexts() {
    std::string all;
    for (GameObject* root : SceneRoots()) {
        VisitHierarchy(*root, [&](GameObject& object) {
            for (Text* text : object.GetComponents<Text>())
                all += text->GetText() + "\n";
            return true;
        });
    }
    return all;
}

TEST_F(SecretsTest, NoIdentifierIsWrittenAnywhere) {
    StartAnalytics();
    AdManager& ads = StartAds();
    // A banner refreshed each second adds ad impressions and revenue events within the short run.
    Network().Config().BannerRefreshSeconds = 1;
    ads.ShowInterstitial("win_0");
    RunSeconds(0.5f);
    // The interstitial lasts one second in this fixture, so its texts have to be collected half a
    // second in; by the end of the test they are gone.
    const std::string duringTheAd = ScreenTexts();
    RunSeconds(1);
    bool rewarded = false;
    ads.ShowRewardedAd("upgrade", [&] { rewarded = true; });
    ASSERT_TRUE(RunUntil([&] { return rewarded; }));
    // Fill is switched off after the reward has arrived, because the rewarded ad above needs a
    // loaded ad.
    Network().SetFill(false);  // failed loads and their retries
    Network().SetNextOutcome(LocalAdOutcome::Fail);
    ads.ShowInterstitial("win_1");
    RunSeconds(5);
    // Ten of each event pass the milestones at 3 and 5, whose attribution tokens are then put to
    // use. The label of level_achieved_5 is looked for at the end.
    for (int i = 0; i < 10; ++i) {
        CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_LEVEL);
        CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_WATCH_INTER);
    }
    InAppReview::Request();
    Network().ShowMediationDebugger();
    RunSeconds(1);
    LocalAnalytics::Instance().WaitForBackgroundWork();

    // Enough happened to make the test meaningful.
    ASSERT_GE(EventsOf("attribution", "event").size(), 4u);
    ASSERT_GE(EventsOf("attribution", "ad_revenue").size(), 3u);
    ASSERT_GE(EventsOf("app_analytics", "ad_impression").size(), 3u);

    std::string logged;
    for (const LogEntry& entry : Log::Entries())
        logged += entry.Text + "\n";
    std::string records;
    for (const Json& event : LocalAnalytics::Instance().Events())
        records += event.dump() + "\n";
    std::string files;
    for (const auto& file : std::filesystem::directory_iterator(root_ / "data" / "analytics"))
        files += ReadFile(file.path());
    // A search in an empty string finds nothing and would pass for the wrong reason, so there must
    // be file content, and the ad must have been on screen.
    ASSERT_FALSE(files.empty());
    const std::string screen = duringTheAd + ScreenTexts();
    ASSERT_NE(duringTheAd.find("Interstitial ad"), std::string::npos);

    for (const std::string& secret : TestSecrets()) {
        EXPECT_EQ(logged.find(secret), std::string::npos) << secret << " in the log";
        EXPECT_EQ(records.find(secret), std::string::npos) << secret << " in a record";
        EXPECT_EQ(files.find(secret), std::string::npos) << secret << " in a file";
        EXPECT_EQ(screen.find(secret), std::string::npos) << secret << " on screen";
    }
    // The labels in the files show that the identifiers did pass through there and were replaced,
    // rather than not being used at all.
    EXPECT_NE(files.find("[attribution token level_achieved_5]"), std::string::npos);
    EXPECT_NE(files.find("[rewarded ad unit]"), std::string::npos);
}

TEST_F(SecretsTest, ALineThatNamesASecretShowsItsLabel) {
    Log::Info("starting with " + TestSecrets()[0] + " and " + TestSecrets()[1]);
    EXPECT_EQ(LoggedTexts(LogLevel::Info).back(),
              "starting with [ad SDK key] and [interstitial ad unit]");
    // A text too short to be told from ordinary words is refused, with a warning.
    Log::RegisterSecret("abc", "short");
    // Since the registration was refused, the text comes back unchanged.
    EXPECT_EQ(Log::Redact("abc"), "abc");
    EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
}

}  // namespace
