#pragma once
// Tuning values, mostly for advertisement pacing, that the publisher can change remotely. A new
// record holds the built-in defaults; ConfigManager::Init() fills it from the remote variable
// service or from the values cached on an earlier run.

#include <string>

class ConfigVariables {
public:
    std::string ab_experiment_name;  // name of the running experiment; empty when none
    int interstitial_placement = 0;  // win screen: 0 interstitial on open, 1 on next, else none
    int interstitialTimer = 5;       // seconds of cool-down after an interstitial
    int interstitialStartLevel = 0;  // lowest level index that shows interstitials
    int banner_show = 1;
    int adaptiveBanner = 1;  // 1 requests an adaptive banner
    int rvInterstitialTimer = 0;
    int interstitialStartTime = 0;

    bool operator==(const ConfigVariables&) const = default;
};
