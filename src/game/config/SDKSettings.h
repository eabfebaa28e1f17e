#pragma once
// The deployment identifiers of the ad, attribution and analytics services: the settings asset
// resources/SDKSettings.json. The values are per deployment and are never logged or shown.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.h"

class SDKSettings {
public:
    // The loaded asset; empty until Init ran, and empty when the asset is missing or broken.
    static std::optional<SDKSettings> Settings;

    // Loads the asset named "SDKSettings" into Settings. Runs once, before the boot scene's
    // components are created.
    static void Init();

    std::string AdSdkKey;
    bool ShowBannerOnStart = false;
    std::string AndroidInterstitialAdUnitId;
    std::string AndroidRewardedAdUnitId;
    std::string AndroidBannerAdUnitId;
    std::string IOSInterstitialAdUnitId;
    std::string IOSRewardedAdUnitId;
    std::string IOSBannerAdUnitId;
    std::string AttributionAndroidToken;
    std::string AttributionIOSToken;
    std::string CNInterstitialAdUnitId;
    std::string CNRewardedAdUnitId;
    std::string CNBannerAdUnitId;
    std::string CNAttributionAndroidToken;
    std::string CNAttributionIOSToken;

    // The attribution event tokens of one milestone event, named by its app analytics event.
    struct MilestoneTokens {
        std::string Event;  // "watch_inter_3", "d1_retained", ...
        std::string AttributionIOSToken;
        std::string AttributionAndroidToken;
        void Fields(FieldVisitor& f);
    };
    std::vector<MilestoneTokens> AttributionMilestoneTokens;

    // The tokens of milestone `event`; nullptr when the asset has none for it.
    const MilestoneTokens* FindMilestone(std::string_view event) const;
    // Registers every identifier of the asset with the log, so none is ever written out.
    void RegisterSecrets() const;

    void Fields(FieldVisitor& f);
};
