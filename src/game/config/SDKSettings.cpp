/*
 * Loads the deployment identifiers once into a static optional and looks up milestone tokens in
 * them. Init fills Settings and, if that gave a value, at once hands its identifiers to the log as
 * secrets. The two Fields methods pair key names with members for a visitor, and FindMilestone
 * then searches the loaded list.
 */
#include "game/config/SDKSettings.h"

#include "platform/log.h"
#include "platform/resources.h"

#include <utility>

std::optional<SDKSettings> SDKSettings::Settings;

void SDKSettings::Init() {
    // The result replaces whatever Settings held, so a failed load leaves it empty and readers
    // must test it before use.
    Settings = Resources::Load<SDKSettings>("SDKSettings");
    if (Settings) {
        Settings->RegisterSecrets();
        Log::Info("SDK Settings Loaded");
    }
}

// The quoted names are the keys of the stored data, so renaming a member must leave its string
// alone.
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
    f("AttributionMilestoneTokens", AttributionMilestoneTokens);
}

void SDKSettings::MilestoneTokens::Fields(FieldVisitor& f) {
    f("Event", Event);
    f("AttributionIOSToken", AttributionIOSToken);
    f("AttributionAndroidToken", AttributionAndroidToken);
}

// Matches the whole name, case included, and the first of several equal entries wins. The pointer
// refers into the vector, so it must not outlive this object or a change to the list.
const SDKSettings::MilestoneTokens* SDKSettings::FindMilestone(std::string_view event) const {
    for (const MilestoneTokens& tokens : AttributionMilestoneTokens) {
        if (tokens.Event == event)
            return &tokens;
    }
    return nullptr;
}

void SDKSettings::RegisterSecrets() const {
    // Pointers avoid copying the strings. An identifier added to the class needs a row here too,
    // or the log won't know it.
    const std::pair<const std::string*, const char*> identifiers[] = {
        {&AdSdkKey, "ad SDK key"},
        {&AndroidInterstitialAdUnitId, "interstitial ad unit"},
        {&AndroidRewardedAdUnitId, "rewarded ad unit"},
        {&AndroidBannerAdUnitId, "banner ad unit"},
        {&IOSInterstitialAdUnitId, "iOS interstitial ad unit"},
        {&IOSRewardedAdUnitId, "iOS rewarded ad unit"},
        {&IOSBannerAdUnitId, "iOS banner ad unit"},
        {&AttributionAndroidToken, "attribution app token"},
        {&AttributionIOSToken, "iOS attribution app token"},
        {&CNInterstitialAdUnitId, "CN interstitial ad unit"},
        {&CNRewardedAdUnitId, "CN rewarded ad unit"},
        {&CNBannerAdUnitId, "CN banner ad unit"},
        {&CNAttributionAndroidToken, "CN attribution app token"},
        {&CNAttributionIOSToken, "CN iOS attribution app token"},
    };
    for (const auto& [value, label] : identifiers)
        Log::RegisterSecret(*value, label);
    for (const MilestoneTokens& tokens : AttributionMilestoneTokens) {
        // The event name tells the labels apart: "d1_retained" gives "attribution token
        // d1_retained".
        Log::RegisterSecret(tokens.AttributionAndroidToken, "attribution token " + tokens.Event);
        Log::RegisterSecret(tokens.AttributionIOSToken, "iOS attribution token " + tokens.Event);
    }
}
