// Analytics: the milestone counters and their one-off events, the retention step, the app
// analytics dependency check and the attribution start.

#include <limits>
#include <string>
#include <vector>

#include "game/services/AnalyticsData.h"
#include "game/services/CPEAnalytics.h"
#include "services_fixture.h"

namespace {

class AnalyticsTest : public ServicesTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServicesTest::SetUp());
        Clock::SetFixed(DateTime(2026, 3, 1, 10, 0, 0, 0, DateTimeKind::Utc));
    }
    void TearDown() override {
        Clock::UseSystem();
        ServicesTest::TearDown();
    }

    // A new start of the application on the same data folder, at the clock's time.
    void Restart() {
        LocalAnalytics::Instance().WaitForBackgroundWork();
        Analytics::ResetStaticState();
        AdManager::ResetStaticState();
        Log::Clear();
        LocalAnalytics::Instance().Reset();
        StartAnalytics();
    }

    // The milestones logged since the last restart. (At start-up the app analytics SDK is
    // normally not ready yet, so a retention milestone reaches the attribution SDK only.)
    static std::vector<std::string> Logged() {
        std::vector<std::string> names;
        const std::string prefix = "[CPE Analytics] Event Logged: ";
        for (const std::string& text : LoggedTexts(LogLevel::Info)) {
            if (text.rfind(prefix, 0) == 0)
                names.push_back(text.substr(prefix.size()));
        }
        return names;
    }

    // The app analytics milestone events sent so far (the "ad_impression"s left out).
    static std::vector<std::string> Milestones() {
        std::vector<std::string> names;
        for (const std::string& name : EventNames("app_analytics")) {
            if (name != "ad_impression")
                names.push_back(name);
        }
        return names;
    }
};

TEST_F(AnalyticsTest, TheFirstRunStoresTheInstallAndSendsNothing) {
    StartAnalytics();
    ASSERT_TRUE(GameObject::Find("Analytics"));
    const AnalyticsData stored = AnalyticsData::Load();
    EXPECT_EQ(stored.InstallTime, "03/01/2026 10:00:00");
    EXPECT_EQ(stored.LastLogin, "03/01/2026 10:00:00");
    int retention = -1;
    ASSERT_TRUE(stored._cpeEvents.TryGetValue("retention", retention));
    EXPECT_EQ(retention, 0);
    EXPECT_EQ(CountLog(LogLevel::Info, "[CPE Analytics] retention: 0"), 1);
    EXPECT_EQ(CountLog(LogLevel::Info, "[CPE Analytics] Event value : retention : 0"), 1);
    EXPECT_TRUE(Logged().empty());
    EXPECT_TRUE(Analytics::AppAnalyticsInitialized);
    EXPECT_EQ(CountLog(LogLevel::Info, "App analytics SDK initialized"), 1);
}

TEST_F(AnalyticsTest, RetentionFiresOnTheFirstStartOfANewDayAtOneThreeAndSevenDays) {
    StartAnalytics();
    struct Start {
        double HoursLater;
        int Retention;
        std::vector<std::string> Sent;
    };
    const std::vector<Start> starts = {
        {30, 1, {"d1_retained"}},  // 03/02 16:00: one whole day, a new day
        {2, 1, {}},                // 03/02 18:00: the same day again
        {26, 2, {}},               // 03/03 20:00: two days
        {26, 3, {"d3_retained"}},  // 03/04 22:00
        {24 * 3 + 1, 6, {}},       // 03/07 23:00: day 7 is skipped ...
        {24, 7, {"d7_retained"}},  // 03/08 23:00
    };
    for (const Start& start : starts) {
        Clock::Advance(TimeSpan::FromHours(start.HoursLater));
        Restart();
        EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("retention"), start.Retention)
            << Clock::UtcNow().ToString();
        EXPECT_EQ(Logged(), start.Sent) << Clock::UtcNow().ToString();
        EXPECT_EQ(CountLog(LogLevel::Info,
                           "[CPE Analytics] retention: " + std::to_string(start.Retention)),
                  1);
    }
}

TEST_F(AnalyticsTest, FiftyHoursLaterOnANewDayFiresNothing) {
    StartAnalytics();
    Clock::Advance(TimeSpan::FromHours(50));
    Restart();
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("retention"), 2);
    EXPECT_TRUE(Logged().empty());
    EXPECT_EQ(CountLog(LogLevel::Info, "[CPE Analytics] Event value : retention : 2"), 1);
}

TEST_F(AnalyticsTest, AClockSetBackLogsTheCheaterWarningAndStoresNothing) {
    StartAnalytics();
    Clock::Advance(TimeSpan::FromHours(30));
    Restart();
    const AnalyticsData before = AnalyticsData::Load();
    Clock::Advance(TimeSpan::FromHours(-24));  // a day before the last login
    Restart();
    EXPECT_EQ(CountLog(LogLevel::Warning,
                       "[CPE Analytics] error logging retention: sanity check, possible cheater"),
              1);
    const AnalyticsData after = AnalyticsData::Load();
    EXPECT_EQ(after.LastLogin, before.LastLogin);
    EXPECT_EQ(after.InstallTime, before.InstallTime);
    EXPECT_EQ(after.Timestamp, before.Timestamp);  // not even saved
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("retention"), 1);
}

TEST_F(AnalyticsTest, CountersFireTheirMilestonesOnceAtTheirValues) {
    StartAnalytics();
    struct Case {
        std::string_view Counter;
        int Times;
        std::vector<std::string> Sent;
    };
    const std::vector<Case> cases = {
        {CPEAnalytics::CPE_EVENT_WATCH_INTER, 7, {"watch_inter_3", "watch_inter_5"}},
        {CPEAnalytics::CPE_EVENT_WATCH_REWARDED, 4, {"watch_rewarded_3"}},
        {CPEAnalytics::CPE_EVENT_LEVEL, 11, {"level_achieved_5", "level_achieved_10"}},
    };
    for (const Case& c : cases) {
        LocalAnalytics::Instance().Reset();
        std::vector<int> firedAt;
        for (int i = 1; i <= c.Times; ++i) {
            const std::size_t before = Milestones().size();
            CPEAnalytics::TryLogEvent(c.Counter);
            if (Milestones().size() > before)
                firedAt.push_back(i);
        }
        EXPECT_EQ(Milestones(), c.Sent) << c.Counter;
        EXPECT_EQ(AnalyticsData::Load()._cpeEvents.ValueData().back(), c.Times);  // saved
        for (const std::string& sent : c.Sent)
            EXPECT_EQ(CountLog(LogLevel::Info, "[CPE Analytics] Event Logged: " + sent), 1);
    }
    EXPECT_EQ(CountLog(LogLevel::Info, "[CPE Analytics] Event value : level : 5"), 1);
}

TEST_F(AnalyticsTest, AMilestoneSendsItsAndroidTokenToAttribution) {
    StartAnalytics();
    Analytics::InitAttribution();  // as when the ad SDK is up
    for (int i = 0; i < 3; ++i)
        CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_WATCH_INTER);
    const std::vector<Json> sent = EventsOf("attribution", "event");
    ASSERT_EQ(sent.size(), 1u);
    // The record names the token by its label; the token itself is never written.
    EXPECT_EQ(sent[0].value("token", ""), "[attribution token watch_inter_3]");
}

TEST_F(AnalyticsTest, WithoutAppAnalyticsMilestonesReachOnlyAttributionAndAreNotRepeated) {
    LocalAnalytics::Instance().SetDependencyStatus(DependencyStatus::UnavailableUpdateRequired);
    StartAnalytics();
    EXPECT_FALSE(Analytics::AppAnalyticsInitialized);
    EXPECT_EQ(CountLog(LogLevel::Error,
                       "Could not resolve all app analytics dependencies: "
                       "UnavailableUpdateRequired"),
              1);
    for (int i = 0; i < 5; ++i)
        CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_LEVEL);
    Analytics::InitAttribution();  // events kept before the start are delivered now
    EXPECT_TRUE(Milestones().empty());
    EXPECT_EQ(EventsOf("attribution", "event").size(), 1u);

    Restart();  // the app analytics SDK is there now: nothing is sent again
    CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_LEVEL);
    EXPECT_TRUE(Milestones().empty());
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("level"), 6);
}

TEST_F(AnalyticsTest, TheAttributionStartsWhenTheAdSdkIsUp) {
    StartAnalytics();
    int started = 0;
    std::string device;
    Analytics::OnAttributionInitialized.Subscribe([&] { ++started; });
    Analytics::OnAttribution.Subscribe(
        [&](const std::string& id, const AttributionRecord&) { device = id; });
    EXPECT_FALSE(Attribution::IsStarted());
    StartAds();
    EXPECT_TRUE(Attribution::IsStarted());
    EXPECT_EQ(started, 1);
    EXPECT_EQ(device, "local-device");
    EXPECT_EQ(CountLog(LogLevel::Info, "Attribution SDK initialized"), 1);
    EXPECT_EQ(CountLog(LogLevel::Warning, "[Attribution] started without an app token"), 0);
}

TEST_F(AnalyticsTest, InitRunsOnce) {
    StartAnalytics();
    StartAnalytics();
    EXPECT_EQ(CountLog(LogLevel::Info, "[CPE Analytics] retention: 0"), 1);
    EXPECT_EQ(AdManager::OnAdSdkInitialized.SubscriberCount(), 1u);
}

// A counter read from the file at the top of its range stays there on the next event instead of
// overflowing; the record stays readable.
TEST_F(AnalyticsTest, ACounterAtTheTopOfItsRangeStaysThere) {
    StartAnalytics();
    AnalyticsData data = AnalyticsData::Load();
    data.SetCPEValue(std::string(CPEAnalytics::CPE_EVENT_LEVEL), std::numeric_limits<int>::max());
    Restart();
    CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_LEVEL);
    EXPECT_EQ(CPEAnalytics::Data().GetCPEValue("level"), std::numeric_limits<int>::max());
    EXPECT_EQ(AnalyticsData::Load().GetCPEValue("level"), std::numeric_limits<int>::max());
}

}  // namespace
