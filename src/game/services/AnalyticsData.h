#pragma once
// The analytics counters of this installation, kept in their own JSON file
// (data folder + "/AnalyticsData.save"): the moment of the first run, the moment of the last run
// that passed the retention check, and one counter per name ("watch_inter", "watch_rewarded",
// "level", "retention"). Both moments are universal time in the invariant general text
// ("MM/dd/yyyy HH:mm:ss").

#include <string>
#include <string_view>
#include <tuple>

#include "game/core/JsonField.h"
#include "game/core/JsonSaveData.h"
#include "game/core/SerializedDictionary.h"
#include "platform/clock.h"

// Counter name to value, stored as the two parallel lists "keyData" and "valueData".
using CPEEventDictionary = CustomUtilities::SerializedDictionary<std::string, int>;

class AnalyticsData : public JsonSaveData<AnalyticsData> {
public:
    static constexpr std::string_view TypeName = "AnalyticsData";

    std::string InstallTime;
    std::string LastLogin;
    CPEEventDictionary _cpeEvents;

    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"InstallTime", &AnalyticsData::InstallTime},
                          JsonField{"LastLogin", &AnalyticsData::LastLogin},
                          JsonField{"_cpeEvents", &AnalyticsData::_cpeEvents}};
    }

    // Store the moment as text; they do not save.
    void SetInstallTime(DateTime installTime);
    void SetLastLogin(DateTime loginTime);
    // Whether the counter exists.
    bool HasCPEValue(const std::string& key) const;
    // The counter, added with 0 first when it is missing (no save).
    int GetCPEValue(const std::string& key);
    // Adds `amount` to the counter (creating it with `amount`) and saves; the counter stops at the
    // ends of the range of int instead of overflowing.
    void IncreaseCPEValue(const std::string& key, int amount);
    // Sets or creates the counter and saves.
    void SetCPEValue(const std::string& key, int value);
};
