#pragma once
// The ad mediation service the game talks to: start-up with the application key, interstitial,
// rewarded and banner ad units with their notifications and ad revenue, the remote variable
// service, the cross-promotion unit and the SDK's own debugging screen.
//
// Every call returns at once; answers come later as notifications, always on the main thread,
// inside a frame, never from within the call that caused them. Every call for a format names the
// ad unit id. The SDK key and the ad unit ids are deployment identifiers: never log or show them.

#include <string>
#include <string_view>

#include "platform/event.h"
#include "platform/math.h"

// Text values the publisher can change without a new build, one per key.
class RemoteVariableService {
public:
    virtual ~RemoteVariableService() = default;
    // The value of `key`, or `defaultValue` when the service has none (not configured, no network).
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
};

// Whether the privacy-consent dialog applies to this user, as the SDK found out at start-up.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
const char* ToString(ConsentDialogState state);  // "Unknown", "Applies", "DoesNotApply"

// What the SDK reports once it has initialised.
struct AdSdkConfiguration {
    ConsentDialogState ConsentState = ConsentDialogState::Unknown;
    std::string CountryCode;  // two letters, upper case; empty when unknown
};

// What the SDK tells about one ad.
struct AdInfo {
    std::string AdUnitIdentifier;  // deployment identifier: never log or show it
    std::string AdFormat;          // "INTER", "REWARDED" or "BANNER"
    std::string NetworkName;       // the ad network that filled the request
    std::string NetworkPlacement;
    std::string Placement;  // the placement text given to the show call; empty for banners
    std::string CreativeIdentifier;
    double Revenue = 0;            // in US dollars for this impression; -1 when unknown
    std::string RevenuePrecision;  // "publisher_defined", "exact", "estimated" or "undefined"
};

// Why a load or a display failed.
struct AdErrorInfo {
    enum class ErrorCode {
        Unspecified = -1,
        NoFill = 204,
        NetworkError = -1000,
        NetworkTimeout = -1001,
        NoNetwork = -1009,
        FullscreenAdAlreadyShowing = -23,
        FullscreenAdNotReady = -24,
        DontKeepActivitiesEnabled = -5602,
        InvalidAdUnitId = -5603,
    };
    ErrorCode Code = ErrorCode::Unspecified;
    std::string Message;
};

// The reward of a rewarded ad.
struct AdReward {
    std::string Label;
    int Amount = 0;
};

// Where a banner sits on the screen.
enum class BannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// Notifications of a full-screen format (interstitial or rewarded), each with the ad unit id.
struct FullscreenAdEvents {
    Event<const std::string&, const AdInfo&> OnAdLoaded;
    Event<const std::string&, const AdErrorInfo&> OnAdLoadFailed;
    Event<const std::string&, const AdInfo&> OnAdDisplayed;
    Event<const std::string&, const AdInfo&> OnAdClicked;
    Event<const std::string&, const AdInfo&> OnAdHidden;  // the player dismissed it
    Event<const std::string&, const AdErrorInfo&, const AdInfo&> OnAdDisplayFailed;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaid;  // one per paid impression
};

// A rewarded ad's notifications: those of every full-screen ad, and the reward.
struct RewardedAdEvents : FullscreenAdEvents {
    // The player watched long enough: the reward is granted (before the ad is hidden).
    Event<const std::string&, const AdReward&, const AdInfo&> OnAdReceivedReward;
};

// A banner's notifications, each with the ad unit id.
struct BannerAdEvents {
    Event<const std::string&, const AdInfo&> OnAdLoaded;
    Event<const std::string&, const AdErrorInfo&> OnAdLoadFailed;
    Event<const std::string&, const AdInfo&> OnAdClicked;
    Event<const std::string&, const AdInfo&> OnAdRevenuePaid;  // one per paid impression
};

// What the game needs of an ad mediation SDK.
class AdMediationSdk {
public:
    virtual ~AdMediationSdk() = default;

    // --- start-up ---
    // The application key; given before InitializeSdk.
    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    // Starts the SDK without declaring ad units in advance; OnSdkInitialized follows once.
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    Event<const AdSdkConfiguration&> OnSdkInitialized;
    // The mediation platform's name as analytics services know it (the "ad_platform" of an
    // impression).
    virtual std::string PlatformName() const = 0;

    // --- interstitials ---
    virtual void LoadInterstitial(std::string_view adUnitId) = 0;
    // A loaded interstitial is waiting to be shown for this unit.
    virtual bool IsInterstitialReady(std::string_view adUnitId) const = 0;
    // Shows the loaded interstitial full screen; `placement` names the moment in the game.
    virtual void ShowInterstitial(std::string_view adUnitId, std::string_view placement) = 0;
    FullscreenAdEvents Interstitial;

    // --- rewarded ads ---
    virtual void LoadRewardedAd(std::string_view adUnitId) = 0;
    virtual bool IsRewardedAdReady(std::string_view adUnitId) const = 0;
    virtual void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) = 0;
    RewardedAdEvents Rewarded;

    // --- banners (created once, then shown and hidden) ---
    virtual void CreateBanner(std::string_view adUnitId, BannerPosition position) = 0;
    // Extra parameters of the banner unit ("adaptive_banner" = "True" or "False").
    virtual void SetBannerExtraParameter(std::string_view adUnitId, std::string_view key,
                                         std::string_view value) = 0;
    // The colour drawn behind the banner (also while no ad fills it).
    virtual void SetBannerBackgroundColor(std::string_view adUnitId, Color color) = 0;
    virtual void ShowBanner(std::string_view adUnitId) = 0;
    virtual void HideBanner(std::string_view adUnitId) = 0;
    BannerAdEvents Banner;

    // --- cross promotion: a rectangle of ads for other games, drawn by the SDK over the game ---
    virtual void InitializeCrossPromo() = 0;
    virtual bool IsCrossPromoInitialized() const = 0;
    // x and y place the top-left corner, in percent of the screen's width and height from the
    // top-left; width and height are in percent of the screen's smaller side (each 0 to 100);
    // rotation in degrees.
    virtual void ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage,
                                float heightPercentage, float rotation) = 0;
    virtual void HideCrossPromo() = 0;

    // --- the SDK's own debugging screen (ad units, networks, consent) ---
    virtual void ShowMediationDebugger() = 0;
};

namespace Ads {
// The ad mediation SDK.
AdMediationSdk& Mediation();
// The remote variable service of the ad mediation SDK.
RemoteVariableService& RemoteVariables();
}  // namespace Ads
