/*
 * Turns counter changes into milestone events. TryLogEvent raises a counter, TryLogCPEEvent
 * compares the new value with the table, and LogEvent sends the match to whichever SDKs can take
 * it. Retention enters the same path from the constructor, but its counter is set from the clock
 * instead of being raised by 1. The counters and the table are static and built on first use.
 */
#include "game/services/CPEAnalytics.h"

#include <algorithm>
#include <exception>

#include "game/config/SDKSettings.h"
#include "game/services/Analytics.h"
#include "platform/analytics.h"
#include "platform/log.h"

namespace {

// The milestone table: counter name, value, app analytics event name, in this order.
struct MilestoneRow {
    const char* Counter;
    int Value;
    const char* Event;
};
constexpr MilestoneRow kMilestones[] = {
    {"watch_inter", 3, "watch_inter_3"},       {"watch_inter", 5, "watch_inter_5"},
    {"watch_rewarded", 3, "watch_rewarded_3"}, {"watch_rewarded", 5, "watch_rewarded_5"},
    {"retention", 1, "d1_retained"},           {"retention", 3, "d3_retained"},
    {"retention", 7, "d7_retained"},           {"level", 5, "level_achieved_5"},
    {"level", 10, "level_achieved_10"},        {"level", 20, "level_achieved_20"},
    {"level", 50, "level_achieved_50"},
};

}  // namespace

CPEAnalytics::CPEAnalytics() {
    Data();
    LogRetention();
}

AnalyticsData& CPEAnalytics::Data() {
    if (!_data)
        _data = AnalyticsData::Load();
    return *_data;
}

const std::map<std::string, std::vector<CPEAnalytics::Milestone>, std::less<>>&
CPEAnalytics::Milestones() {
    if (!_cpeEvents) {
        _cpeEvents.emplace();
        const SDKSettings* settings = SDKSettings::Settings ? &*SDKSettings::Settings : nullptr;
        for (const MilestoneRow& row : kMilestones) {
            // The event name is the key into the settings. A row without tokens stays in the table
            // with empty ones, and LogEvent then leaves out the attribution SDK.
            const SDKSettings::MilestoneTokens* tokens =
                settings ? settings->FindMilestone(row.Event) : nullptr;
            (*_cpeEvents)[row.Counter].emplace_back(
                row.Value, tokens ? tokens->AttributionIOSToken : std::string(),
                tokens ? tokens->AttributionAndroidToken : std::string(), row.Event);
        }
    }
    return *_cpeEvents;
}

void CPEAnalytics::ResetStaticState() {
    // Ends the references handed out by Data() and Milestones(); the next call loads the file and
    // builds the table again.
    _data.reset();
    _cpeEvents.reset();
}

void CPEAnalytics::TryLogEvent(std::string_view eventName) {
    Data().IncreaseCPEValue(std::string(eventName), 1);
    TryLogCPEEvent(eventName);
}

void CPEAnalytics::TryLogCPEEvent(std::string_view eventName) {
    const int value = Data().GetCPEValue(std::string(eventName));
    const auto& table = Milestones();
    const auto milestones = table.find(eventName);
    // When called from TryLogEvent, an unknown name has already been counted and saved by now;
    // only the milestone search stops.
    if (milestones == table.end()) {
        Log::Error("[CPE Analytics] no milestones for the counter " + std::string(eventName));
        return;
    }
    Log::Info("[CPE Analytics] Event value : " + std::string(eventName) + " : " +
              std::to_string(value));
    for (const Milestone& milestone : milestones->second) {
        // Only an exact match fires: watch_inter going from 2 to 3 sends watch_inter_3 and 4 sends
        // nothing, while a retention that moves from 2 to 4 passes over 3.
        if (milestone.Value == value) {
            LogEvent(milestone);
            return;
        }
    }
}

void CPEAnalytics::LogEvent(const Milestone& milestone) {
    Log::Info("[CPE Analytics] Event Logged: " + milestone.AppAnalyticsToken);
    if (milestone.AttributionAndroidToken.empty()) {
        Log::Error("[CPE Analytics] the SDK settings have no attribution token for " +
                   milestone.AppAnalyticsToken + "; it is not sent to the attribution SDK");
    } else {
        Attribution::TrackEvent(milestone.AttributionAndroidToken);
    }
    if (Analytics::AppAnalyticsInitialized)
        AppAnalytics::LogEvent(milestone.AppAnalyticsToken);
}

void CPEAnalytics::LogRetention() {
    const DateTime now = Clock::UtcNow();
    AnalyticsData& data = Data();
    const std::string retention(CPE_EVENT_RETENTION);
    // A missing counter marks the first run. The install time is set first because SetCPEValue
    // saves, which writes both together.
    if (!data.HasCPEValue(retention)) {
        data.SetInstallTime(now);
        data.SetCPEValue(retention, 0);
    }
    DateTime lastLogin;
    DateTime installTime;
    try {
        lastLogin = DateTime::Parse(data.LastLogin).value_or(DateTime::MinValue());
        installTime = DateTime::Parse(data.InstallTime).value_or(DateTime::MinValue());
    } catch (const std::exception& e) {
        Log::Error(std::string("[CPE Analytics] error logging retention: ") + e.what());
        return;
    }
    const int days = (now - installTime).Days();
    // A clock behind either stored moment leaves the retention counter and the last login as they
    // were.
    if (now < lastLogin || now < installTime) {
        Log::Warning("[CPE Analytics] error logging retention: sanity check, possible cheater");
        return;
    }
    data.SetCPEValue(retention, std::max(0, days));
    Log::Info("[CPE Analytics] retention: " + std::to_string(std::max(0, days)));
    // Installed at 20:00 and started at 08:00 the next day, the date is new but the counter is 0,
    // which matches no milestone.
    if (now.Date() > lastLogin.Date())
        TryLogCPEEvent(CPE_EVENT_RETENTION);
    data.SetLastLogin(now);
    data.Save();
}
