#include "game/services/AnalyticsData.h"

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
    _cpeEvents[key] += amount;
    Save();
}

void AnalyticsData::SetCPEValue(const std::string& key, int value) {
    _cpeEvents.Set(key, value);
    Save();
}
