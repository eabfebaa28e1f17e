#include "game/config/SDKSettings.h"

#include "platform/log.h"
#include "platform/resources.h"

std::optional<SDKSettings> SDKSettings::Settings;

void SDKSettings::Init() {
    Settings = Resources::Load<SDKSettings>("SDKSettings");
    if (Settings)
        Log::Info("SDK Settings Loaded");
}

void SDKSettings::Fields(FieldVisitor& f) {
    f("AdSdkKey", AdSdkKey);
    f("ShowBannerOnStart", ShowBannerOnStart);
    f("AndroidInterstitialAdUnitId", AndroidInterstitialAdUnitId);
    f("AndroidRewardedAdUnitId", AndroidRewardedAdUnitId);
    f("AndroidBannerAdUnitId", AndroidBannerAdUnitId);
    f("IOSInterstitialAdUnitId", IOSInterstitialAdUnitId);
    f("IOSRewardedAdUnitId", IOSRewardedAdUnitId);
    f("IOSBannerAdUnitId", IOSBannerAdUnitId);
    f("AttributionAndroidToken", AttributionAndroidToken);
    f("AttributionIOSToken", AttributionIOSToken);
    f("CNInterstitialAdUnitId", CNInterstitialAdUnitId);
    f("CNRewardedAdUnitId", CNRewardedAdUnitId);
    f("CNBannerAdUnitId", CNBannerAdUnitId);
    f("CNAttributionAndroidToken", CNAttributionAndroidToken);
    f("CNAttributionIOSToken", CNAttributionIOSToken);
}
