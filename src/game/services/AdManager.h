#pragma once
// The single owner of advertising. It starts the ad mediation SDK, reads the remote configuration
// once the SDK is up, keeps one interstitial and one rewarded ad loaded (reloading after a failed
// load with a back-off of 2, 4, 8 ... 64 seconds of game time), paces interstitials by level and
// by a cool-down, shows rewarded ads and reports the reward through a callback, shows and hides
// the bottom banner, reports every paid impression to the attribution and app analytics SDKs and
// feeds the milestone counters. It lives on the persistent scene object "AdManager", which it
// makes itself on first use. The SDK key and the ad unit ids are never logged or shown.

#include <functional>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/scene.h"

class AdManager final : public Component {
public:
    // The one instance, created (with its scene object) on first use. Empty while the application
    // quits.
    static AdManager* Instance();
    // Run once after the first scene has loaded: creates the instance if there is none yet.
    static void InitializeAfterLoad();
    // Raised once, when the ad mediation SDK reports that it has initialised.
    inline static Event<> OnAdSdkInitialized;

    // Shows an interstitial if the level and the cool-down allow it and one is loaded. The two
    // callbacks (either may be empty) replace those of the previous request.
    void ShowInterstitial(std::string_view placement, std::function<void()> onInterstitialShow = {},
                          std::function<void()> onInterstitialClose = {});
    // Shows a rewarded ad if one is loaded; `onRewardReceived` runs when the reward is granted,
    // `onRewardFailed` when the ad fails to display. Both replace those of the previous request.
    void ShowRewardedAd(std::string_view placement, std::function<void()> onRewardReceived,
                        std::function<void()> onRewardFailed = {});
    // Whether a rewarded ad is loaded and ready to show.
    bool IsRewardedAvailable() const;
    // Shows the bottom banner unless it is showing already or the consent prompt is on screen.
    void ShowBanner();
    // Hides the banner, whether or not it was showing.
    void HideBanner();
    // Show and hide the cross-promotion unit through its view.
    void ShowCrossPromo();
    void HideCrossPromo();

    // Asks the SDK for the next ad of the format.
    void LoadInterstitial();
    void LoadRewardedAd();

    // The pacing and retry state, for tests and the debugging screen.
    float NextInterAdTime() const { return _nextInterAdTime; }
    int InterRetryAttempt() const { return _interRetryAttempt; }
    int RvRetryAttempt() const { return _rvRetryAttempt; }
    bool BannerShowing() const { return _bannerShowing; }

    // The delay before the next load after `attempt` consecutive failures: 2^min(6, attempt) s.
    static float RetryDelay(int attempt);

    // Forgets the instance and the subscribers of OnAdSdkInitialized, as a new start of the
    // application would.
    static void ResetStaticState();

protected:
    // Before Init: the banner steps aside while the consent prompt is on screen.
    void OnCreate() override;

private:
    void Init();
    void OnSdkInitialized(const AdSdkConfiguration& configuration);
    void Setup();
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void InitializeBannerAds();
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo);

    inline static Ref<AdManager> _instance;

    int _interRetryAttempt = 0;
    float _nextInterAdTime = 0;
    std::function<void()> _onInterstitialShow;
    std::function<void()> _onInterstitialClose;
    std::function<void()> _onRewardReceived;
    std::function<void()> _onRewardFailed;
    int _rvRetryAttempt = 0;
    bool _bannerShowing = false;

    // The ad unit ids of this build, from the SDK settings.
    std::string _interstitialAdUnitId;
    std::string _rewardedAdUnitId;
    std::string _bannerAdUnitId;
};
