/*
 * Runs the game's advertising: interstitials, rewarded ads and the banner, all through one
 * persistent component. The start-up hook creates it, Init hands the settings to the ad SDK, and
 * the SDK's answer passes the consent state on before Setup subscribes to the events and loads the
 * first ads. Full-screen ads then go round in a loop: load, retry after a growing delay on
 * failure, show, and load again once the ad has closed or failed to display. Callers' callbacks
 * wait in member slots until the matching event arrives. Interstitials and rewarded ads share
 * _nextInterAdTime, the earliest time for the next interstitial.
 */
#include "game/services/AdManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/config/ConfigManager.h"
#include "game/config/SDKSettings.h"
#include "game/core/SaturatingAdd.h"
#include "game/save/SaveMgr.h"
#include "game/services/Analytics.h"
#include "game/services/CPEAnalytics.h"
#include "game/services/CrossPromoView.h"
#include "game/services/VeskGDPR.h"
#include "platform/analytics.h"
#include "platform/application.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

// Runs `callback` if it is set, after taking it out of its slot (it may store a new one).
void RunAndClear(std::function<void()>& slot) {
    // A moved-from std::function is in an unspecified state, so the slot is emptied explicitly.
    // Emptying it after the call instead would wipe out a callback stored during that call.
    std::function<void()> callback = std::move(slot);
    slot = nullptr;
    if (callback)
        callback();
}

std::string SecondsText(float seconds) {
    // The shortest text that reads back as the same float ("3", "2.9833333").
    char text[32];
    // Nine significant digits are enough to identify any float, so the loop ends with an exact
    // text at the latest on its last round.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(seconds));
        if (std::strtof(text, nullptr) == seconds)
            break;
    }
    return text;
}

}  // namespace

// Creates the manager on first demand and returns null once the application is quitting and no
// instance is left, so callers have to check the result.
AdManager* AdManager::Instance() {
    if (AdManager* live = _instance.Get())
        return live;
    // Keeps a late caller from creating a new persistent object during shutdown.
    if (Application::IsQuitting())
        return nullptr;
    GameObject* holder = GameObject::Create("AdManager");
    MarkPersistent(*holder);
    AdManager* created = holder->AddComponent<AdManager>();
    // Stored before Init() so that code reached from there finds this object through Instance()
    // and does not create a second one.
    _instance = created;
    created->Init();
    return created;
}

void AdManager::InitializeAfterLoad() {
    Instance();
}

void AdManager::ResetStaticState() {
    _instance.Reset();
    OnAdSdkInitialized.Clear();
}

// Doubles the wait with each failure in a row and stops growing at the sixth: attempt 1 gives 2,
// attempt 3 gives 8, and 6 or more gives 64.
float AdManager::RetryDelay(int attempt) {
    return std::pow(2.0f, static_cast<float>(std::clamp(attempt, 0, 6)));
}

// ----- start-up -----

void AdManager::Init() {
    AdMediationSdk& sdk = Ads::Mediation();
    // Without settings nothing is subscribed and the SDK is not started, so Setup never runs from
    // here and no ad is requested.
    if (!SDKSettings::Settings) {
        Log::Warning("AdManager: no SDK settings; advertising stays off");
        return;
    }
    const SDKSettings& settings = *SDKSettings::Settings;
    _interstitialAdUnitId = settings.AndroidInterstitialAdUnitId;
    _rewardedAdUnitId = settings.AndroidRewardedAdUnitId;
    _bannerAdUnitId = settings.AndroidBannerAdUnitId;
    sdk.SetSdkKey(settings.AdSdkKey);
    // Subscribed before InitializeSdk(), so the answer is not missed even if it comes during that
    // call.
    sdk.OnSdkInitialized.Subscribe(*this, [this](const AdSdkConfiguration& configuration) {
        OnSdkInitialized(configuration);
    });
    sdk.InitializeSdk();
}

// Takes the banner away while the consent dialog is open and brings it back when it closes.
void AdManager::OnCreate() {
    VeskGDPR::OnOpen.Subscribe(*this, [this] { HideBanner(); });
    VeskGDPR::OnClosed.Subscribe(*this, [this] { ShowBanner(); });
}

// The order matters: the consent status goes to VeskGDPR first, then listeners are told, and only
// then does Setup load ads. Setup may show the banner, and ShowBanner asks VeskGDPR whether its
// dialog is active.
void AdManager::OnSdkInitialized(const AdSdkConfiguration& configuration) {
    Log::Info(std::string("AdManager: ad SDK initialised; consent dialog ") +
              ToString(configuration.ConsentState));
    switch (configuration.ConsentState) {
        case ConsentDialogState::Applies:
            VeskGDPR::Initialize(VeskGDPR::UserStatus::Applies);
            break;
        case ConsentDialogState::DoesNotApply:
            VeskGDPR::Initialize(VeskGDPR::UserStatus::DoesNotApply);
            break;
        // Any other state is passed on as Unknown, so VeskGDPR is initialised in every case.
        default:
            VeskGDPR::Initialize(VeskGDPR::UserStatus::Unknown);
            break;
    }
    OnAdSdkInitialized.Invoke();
    Setup();
}

void AdManager::Setup() {
    // Comes first because the steps below use its values; the banner reads adaptiveBanner at once,
    // and the interstitial handlers read the timer later.
    ConfigManager::Init();
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

// ----- interstitials -----

void AdManager::InitializeInterstitialAds() {
    // Handlers are subscribed before the first load at the end, so that even an immediate result
    // reaches them.
    FullscreenAdEvents& events = Ads::Mediation().Interstitial;
    events.OnAdLoaded.Subscribe(
        *this, [this](const std::string&, const AdInfo&) { _interRetryAttempt = 0; });
    events.OnAdLoadFailed.Subscribe(*this, [this](const std::string&, const AdErrorInfo&) {
        // Counted up before the delay is computed, so the first failure waits 2, not 1. Saturating
        // addition keeps a long offline session from overflowing the counter; a successful load
        // sets it back to 0.
        _interRetryAttempt = SaturatingAdd(_interRetryAttempt, 1);
        Invoke(
            "LoadInterstitial", [this] { LoadInterstitial(); }, RetryDelay(_interRetryAttempt));
    });
    events.OnAdDisplayed.Subscribe(*this, [this](const std::string&, const AdInfo& adInfo) {
        RunAndClear(_onInterstitialShow);
        ProductAnalytics::AdEvent(AnalyticsAdType::Interstitial, adInfo.Placement);
        CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_WATCH_INTER);
    });
    events.OnAdHidden.Subscribe(*this, [this](const std::string&, const AdInfo&) {
        // The new deadline is set before the close callback runs, so a request for another
        // interstitial made from that callback already meets the waiting time.
        _nextInterAdTime =
            Time::TimeSinceStart() + static_cast<float>(ConfigManager::Configs.interstitialTimer);
        RunAndClear(_onInterstitialClose);
        LoadInterstitial();
    });
    events.OnAdDisplayFailed.Subscribe(
        *this, [this](const std::string&, const AdErrorInfo&, const AdInfo&) {
            // A failed display also runs the close callback, so a caller waiting for the ad to end
            // can go on. The deadline stays as it was, since no ad was seen.
            RunAndClear(_onInterstitialClose);
            LoadInterstitial();
        });
    events.OnAdRevenuePaid.Subscribe(*this, [this](const std::string& id, const AdInfo& adInfo) {
        OnAdRevenuePaidEvent(id, adInfo);
    });
    LoadInterstitial();
}

void AdManager::LoadInterstitial() {
    Ads::Mediation().LoadInterstitial(_interstitialAdUnitId);
}

// An ad is shown only if the level is high enough, the waiting time is over and an ad is loaded.
// The callbacks are stored before these checks and replace those of an earlier request.
void AdManager::ShowInterstitial(std::string_view placement,
                                 std::function<void()> onInterstitialShow,
                                 std::function<void()> onInterstitialClose) {
    _onInterstitialShow = std::move(onInterstitialShow);
    _onInterstitialClose = std::move(onInterstitialClose);
    // Reads Data directly instead of calling SaveMgr::Record(), so asking for an ad never triggers
    // loading the save. Before the record exists the player counts as being on level 0.
    const int level = SaveMgr::Data ? SaveMgr::Data->Level : 0;
    if (level < ConfigManager::Configs.interstitialStartLevel) {
        Log::Info("Ad Not Ready - Min level not reached");
        return;
    }
    const float now = Time::TimeSinceStart();
    // The deadline itself still counts as waiting: with a deadline of 130, a request at 130 is
    // refused and one at 130.5 passes.
    if (now <= _nextInterAdTime) {
        Log::Info("Ad not ready - Not time yet : " + SecondsText(_nextInterAdTime - now) +
                  "s Left");
        return;
    }
    AdMediationSdk& sdk = Ads::Mediation();
    if (sdk.IsInterstitialReady(_interstitialAdUnitId))
        sdk.ShowInterstitial(_interstitialAdUnitId, placement);
}

// ----- rewarded ads -----

void AdManager::InitializeRewardedAds() {
    RewardedAdEvents& events = Ads::Mediation().Rewarded;
    events.OnAdLoaded.Subscribe(*this,
                                [this](const std::string&, const AdInfo&) { _rvRetryAttempt = 0; });
    events.OnAdLoadFailed.Subscribe(*this, [this](const std::string&, const AdErrorInfo&) {
        _rvRetryAttempt = SaturatingAdd(_rvRetryAttempt, 1);
        Invoke(
            "LoadRewardedAd", [this] { LoadRewardedAd(); }, RetryDelay(_rvRetryAttempt));
    });
    events.OnAdDisplayed.Subscribe(*this, [](const std::string&, const AdInfo& adInfo) {
        ProductAnalytics::AdEvent(AnalyticsAdType::RewardedVideo, adInfo.Placement);
    });
    // Closing the ad only loads the next one. The reward comes from its own event further down, so
    // closing early grants nothing.
    events.OnAdHidden.Subscribe(*this,
                                [this](const std::string&, const AdInfo&) { LoadRewardedAd(); });
    events.OnAdDisplayFailed.Subscribe(
        *this, [this](const std::string&, const AdErrorInfo&, const AdInfo&) {
            RunAndClear(_onRewardFailed);
            LoadRewardedAd();
        });
    events.OnAdReceivedReward.Subscribe(
        *this, [this](const std::string&, const AdReward&, const AdInfo&) {
            // A rewarded ad also holds back interstitials, for half the usual time: with a timer
            // of 30, a reward at 100 sets the deadline to 115.
            _nextInterAdTime = Time::TimeSinceStart() +
                               static_cast<float>(ConfigManager::Configs.interstitialTimer) * 0.5f;
            // Both slots are emptied before the reward runs, because it may ask for another
            // rewarded ad and store new callbacks. Dropping the failure callback as well means
            // that one request cannot both reward and fail.
            std::function<void()> reward = std::move(_onRewardReceived);
            _onRewardReceived = nullptr;
            _onRewardFailed = nullptr;
            if (reward)
                reward();
            CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_WATCH_REWARDED);
        });
    events.OnAdRevenuePaid.Subscribe(*this, [this](const std::string& id, const AdInfo& adInfo) {
        OnAdRevenuePaidEvent(id, adInfo);
    });
    LoadRewardedAd();
}

void AdManager::LoadRewardedAd() {
    Ads::Mediation().LoadRewardedAd(_rewardedAdUnitId);
}

void AdManager::ShowRewardedAd(std::string_view placement, std::function<void()> onRewardReceived,
                               std::function<void()> onRewardFailed) {
    _onRewardReceived = std::move(onRewardReceived);
    _onRewardFailed = std::move(onRewardFailed);
    AdMediationSdk& sdk = Ads::Mediation();
    if (sdk.IsRewardedAdReady(_rewardedAdUnitId))
        sdk.ShowRewardedAd(_rewardedAdUnitId, placement);
}

// Asks the SDK each time and keeps no answer, so the result can change between two calls as ads
// load and are used up.
bool AdManager::IsRewardedAvailable() const {
    return Ads::Mediation().IsRewardedAdReady(_rewardedAdUnitId);
}

// ----- banner -----

void AdManager::InitializeBannerAds() {
    AdMediationSdk& sdk = Ads::Mediation();
    sdk.Banner.OnAdRevenuePaid.Subscribe(
        *this,
        [this](const std::string& id, const AdInfo& adInfo) { OnAdRevenuePaidEvent(id, adInfo); });
    sdk.CreateBanner(_bannerAdUnitId, BannerPosition::BottomCenter);
    // The extra parameter is a text, so the number from the configuration is translated: 1 gives
    // "True", any other value "False".
    sdk.SetBannerExtraParameter(_bannerAdUnitId, "adaptive_banner",
                                ConfigManager::Configs.adaptiveBanner == 1 ? "True" : "False");
    sdk.SetBannerBackgroundColor(_bannerAdUnitId, Color{1, 1, 1, 1});
    if (SDKSettings::Settings && SDKSettings::Settings->ShowBannerOnStart)
        ShowBanner();
}

// Can be called repeatedly: while the banner is showing, a further call neither reaches the SDK
// nor reports a second banner event.
void AdManager::ShowBanner() {
    if (VeskGDPR::Active() || _bannerShowing)
        return;
    _bannerShowing = true;
    Ads::Mediation().ShowBanner(_bannerAdUnitId);
    ProductAnalytics::AdEvent(AnalyticsAdType::Banner, "bottomCenter");
}

void AdManager::HideBanner() {
    // Clearing the flag is what lets the next ShowBanner() through; without it the banner would
    // stay away after the consent dialog closes.
    _bannerShowing = false;
    Ads::Mediation().HideBanner(_bannerAdUnitId);
}

// ----- cross promotion -----

void AdManager::ShowCrossPromo() {
    CrossPromoView::Show();
}

void AdManager::HideCrossPromo() {
    CrossPromoView::Hide();
}

// ----- paid impressions -----

void AdManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const AdInfo& adInfo) {
    AttributionAdRevenue revenue;
    revenue.Source = std::string(Attribution::AdRevenueSourceMediation);
    revenue.Revenue = adInfo.Revenue;
    revenue.Currency = "USD";
    revenue.Network = adInfo.NetworkName;
    // Prefers the unit named in the ad's own data and falls back to the id the event came with.
    // The analytics event below reuses the result, so both reports name the same unit.
    revenue.AdUnit = adInfo.AdUnitIdentifier.empty() ? adUnitId : adInfo.AdUnitIdentifier;
    revenue.Placement = adInfo.Placement;
    Attribution::TrackAdRevenue(revenue);

    if (!Analytics::AppAnalyticsInitialized)
        return;
    AppAnalytics::LogEvent("ad_impression", {{"ad_platform", Ads::Mediation().PlatformName()},
                                             {"ad_source", adInfo.NetworkName},
                                             {"ad_unit_name", revenue.AdUnit},
                                             {"ad_format", adInfo.AdFormat},
                                             {"value", adInfo.Revenue},
                                             {"currency", std::string("USD")}});
}

REGISTER_COMPONENT(AdManager);
// This hook is what starts advertising; the manager is created by it without any scene having to
// contain one.
REGISTER_STARTUP_HOOK(&AdManager::InitializeAfterLoad);
