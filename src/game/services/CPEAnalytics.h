#pragma once
// The milestone logger: persistent counters of a few player actions (interstitials and rewarded ads
// watched, levels ended, whole days since install) and one-off milestone events, sent to the
// attribution SDK and the app analytics SDK when a counter reaches a value of the milestone table.
// Its counters live in AnalyticsData. Log lines begin with "[CPE Analytics] ".

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/AnalyticsData.h"

class CPEAnalytics {
public:
    static constexpr std::string_view CPE_EVENT_WATCH_REWARDED = "watch_rewarded";
    static constexpr std::string_view CPE_EVENT_WATCH_INTER = "watch_inter";
    static constexpr std::string_view CPE_EVENT_LEVEL = "level";

    // One milestone: the counter value at which it fires, its two attribution event tokens (the
    // other mobile platform's is not sent by this build) and its app analytics event name.
    class Milestone {
    public:
        Milestone(int value, std::string attributionIOSToken, std::string attributionAndroidToken,
                  std::string appAnalyticsToken)
            : Value(value),
              AttributionIOSToken(std::move(attributionIOSToken)),
              AttributionAndroidToken(std::move(attributionAndroidToken)),
              AppAnalyticsToken(std::move(appAnalyticsToken)) {}

        const int Value;
        const std::string AttributionIOSToken;
        const std::string AttributionAndroidToken;
        const std::string AppAnalyticsToken;
    };

    // Loads the counters and runs the retention step.
    CPEAnalytics();

    // Adds 1 to the counter `eventName` (a counter of the milestone table), saves, and fires the
    // milestone its new value reaches, if any.
    static void TryLogEvent(std::string_view eventName);
    // Fires the milestone of `eventName` that matches the counter's current value, if any.
    static void TryLogCPEEvent(std::string_view eventName);
    // Sends one milestone event.
    static void LogEvent(const Milestone& milestone);
    // The counters, loaded from their file on first use.
    static AnalyticsData& Data();

    // Once per start: counts whole days since install into "retention" and fires a retention
    // milestone on the first start of a new calendar day (universal time).
    void LogRetention();

    // The milestone table, counter name to its milestones in order; built on first use with the
    // attribution tokens of the SDK settings.
    static const std::map<std::string, std::vector<Milestone>, std::less<>>& Milestones();

    // Forgets the loaded counters and the table, as a new start of the application would.
    static void ResetStaticState();

private:
    static constexpr std::string_view CPE_EVENT_RETENTION = "retention";

    inline static std::optional<AnalyticsData> _data;
    inline static std::optional<std::map<std::string, std::vector<Milestone>, std::less<>>>
        _cpeEvents;
};
