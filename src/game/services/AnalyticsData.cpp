/*
 * Changes the counters and the two moments in memory; the counter setters also write the file at
 * once.
 */
#include "game/services/AnalyticsData.h"

#include "game/core/SaturatingAdd.h"

void AnalyticsData::SetInstallTime(DateTime installTime) {
    InstallTime = installTime.ToString();
}

void AnalyticsData::SetLastLogin(DateTime loginTime) {
    LastLogin = loginTime.ToString();
}

bool AnalyticsData::HasCPEValue(const std::string& key) const {
    return _cpeEvents.ContainsKey(key);
}

int AnalyticsData::GetCPEValue(const std::string& key) {
    return _cpeEvents[key];
}

void AnalyticsData::IncreaseCPEValue(const std::string& key, int amount) {
    // A reference into the dictionary, so the sum is stored before Save; a missing counter grows
    // from 0.
    int& value = _cpeEvents[key];
    value = SaturatingAdd(value, amount);
    Save();
}

void AnalyticsData::SetCPEValue(const std::string& key, int value) {
    _cpeEvents.Set(key, value);
    Save();
}
