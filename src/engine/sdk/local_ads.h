#pragma once
// The desktop stand-in of the ad mediation SDK: a local ad network that behaves like the real one
// from the game's side. It starts after a short delay and reports a consent-dialog state; loads
// take a configurable latency and fill at a configurable rate (an unfilled load fails with "no
// fill"); a shown full-screen ad ends as configured: watched to the end (a rewarded ad grants its
// reward at the end), closed early, or failing to display. Every impression pays a simulated
// revenue. Banners refresh while they show, each filled refresh a paid impression.
//
// On screen every ad is made of engine UI objects under one persistent canvas drawn over the game
// (see ad_overlay.h): a full-screen ad with its countdown and a close button the player can press,
// the banner strip, the cross-promotion rectangle and the debugging screen. Notifications are
// queued and delivered in the update phase of a later frame, never inside the call that caused
// them. The SDK key and the ad unit ids it is given are never written anywhere.
//
// It records what it was told: the show and hide requests in order, for the state dump's `ads`
// section and for tests.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"
#include "platform/serial.h"

class AdOverlay;

// How a shown full-screen ad ends.
enum class LocalAdOutcome {
    Complete,  // watched to the end; a rewarded ad grants its reward, then the ad closes
    Close,     // the player closes it halfway: no reward
    Fail,      // it fails to display
};
const char* ToString(LocalAdOutcome outcome);  // "complete", "close", "fail"

class LocalAdNetwork final : public AdMediationSdk {
public:
    static LocalAdNetwork& Instance();
    ~LocalAdNetwork() override;

    // How the network behaves. Change it at any time; it applies from the next request on.
    struct Settings {
        float FillRate = 1;                // share of load requests that fill, 0 to 1
        float InitLatencySeconds = 0.25f;  // real seconds from InitializeSdk to initialised
        float LoadLatencySeconds = 0.5f;   // real seconds from a load request to its answer
        float InterstitialSeconds = 5;     // how long an interstitial runs
        float RewardedSeconds = 10;        // how long a rewarded ad runs to its reward
        float BannerRefreshSeconds = 30;   // a showing banner loads a new ad this often
        ConsentDialogState Consent = ConsentDialogState::DoesNotApply;
        std::string CountryCode = "US";
        double InterstitialRevenue = 0.0125;  // US dollars per impression
        double RewardedRevenue = 0.02;
        double BannerRevenue = 0.0008;
    };
    Settings& Config() { return settings_; }

    // `ads fill on|off`: every load fills, or none does.
    void SetFill(bool fill) { settings_.FillRate = fill ? 1.0f : 0.0f; }
    // `ads outcome ...`: how the next shown full-screen ad ends; later ones are watched to the end.
    void SetNextOutcome(LocalAdOutcome outcome) { nextOutcome_ = outcome; }

    // --- what it was told ---
    struct Request {
        std::string Kind;       // interstitial, rewarded, banner, banner_hide, cross_promo, ...
        std::string Placement;  // the placement text of a full-screen ad; empty otherwise
        std::string Outcome;    // full-screen ads: pending, complete, closed or failed
    };
    const std::vector<Request>& Requests() const { return requests_; }
    // The requests as the state dump lists them: [{"kind", "placement", ...}].
    Json RequestsJson() const;
    // Load requests per format ("interstitial", "rewarded", "banner").
    int LoadRequests(std::string_view format) const;
    bool SdkKeyGiven() const { return !sdkKey_.empty(); }
    std::string BannerExtraParameter(std::string_view key) const;
    bool BannerShowing() const { return banner_.Visible; }
    bool CrossPromoShowing() const { return crossPromo_.Visible; }
    int CrossPromoShowRequests() const { return crossPromoShows_; }
    int CrossPromoHideRequests() const { return crossPromoHides_; }

    // --- the player's side of a full-screen ad ---
    bool IsShowingFullscreenAd() const { return showing_.Active; }
    std::string ShowingFormat() const;  // "interstitial", "rewarded" or empty
    float SecondsLeft() const;          // of the showing ad's countdown
    void CloseShowingAd();              // the close button: ends it now (early: no reward)
    void ClickShowingAd();              // the ad itself was tapped
    void ClickBanner();
    void CloseDebugger() { debuggerOpen_ = false; }
    bool DebuggerShowing() const { return debuggerOpen_; }
    std::uint64_t Creative() const { return creative_; }  // the showing ad's made-up creative

    // Back to a fresh start: not initialised, nothing loaded or pending, default settings, no
    // records; the overlay objects are destroyed.
    void Reset();

    // Advances the network by `realSeconds` and delivers what has become due. Called once per
    // frame by the overlay's component; tests without a frame loop may call it themselves.
    void Tick(float realSeconds);

    // --- AdMediationSdk ---
    void SetSdkKey(std::string_view sdkKey) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized_; }
    std::string PlatformName() const override { return "Local Ad Network"; }
    void LoadInterstitial(std::string_view adUnitId) override;
    bool IsInterstitialReady(std::string_view adUnitId) const override;
    void ShowInterstitial(std::string_view adUnitId, std::string_view placement) override;
    void LoadRewardedAd(std::string_view adUnitId) override;
    bool IsRewardedAdReady(std::string_view adUnitId) const override;
    void ShowRewardedAd(std::string_view adUnitId, std::string_view placement) override;
    void CreateBanner(std::string_view adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(std::string_view adUnitId, std::string_view key,
                                 std::string_view value) override;
    void SetBannerBackgroundColor(std::string_view adUnitId, Color color) override;
    void ShowBanner(std::string_view adUnitId) override;
    void HideBanner(std::string_view adUnitId) override;
    void InitializeCrossPromo() override;
    bool IsCrossPromoInitialized() const override { return crossPromo_.Initialized; }
    void ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage,
                        float heightPercentage, float rotation) override;
    void HideCrossPromo() override;
    void ShowMediationDebugger() override;

    // The state of a format's unit, for the overlay and the debugging screen.
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        UnitState State = UnitState::Idle;
        std::uint64_t Serial = 0;  // bumped by every load, so stale answers are dropped
        int FailedLoads = 0;       // consecutive
        AdInfo Loaded;
    };

    // What the overlay draws.
    struct BannerState {
        bool Created = false;
        bool Visible = false;
        bool Filled = false;
        bool Adaptive = true;
        BannerPosition Position = BannerPosition::BottomCenter;
        Color Background = Color::White();
        std::string UnitId;
        std::map<std::string, std::string, std::less<>> Extra;
        std::uint64_t Serial = 0;
        float NextRefresh = 0;
    };
    struct CrossPromoState {
        bool Initialized = false;
        bool Visible = false;
        float X = 0, Y = 0, Width = 0, Height = 0, Rotation = 0;
    };
    struct ShowingAd {
        bool Active = false;
        bool Rewarded = false;
        std::string UnitId;
        AdInfo Info;
        float Length = 0;  // seconds to the end of the countdown
        float Elapsed = 0;
        float CloseAt = -1;      // the simulated player closes it early at this time; -1 never
        std::size_t Record = 0;  // index into requests_
    };
    const Unit& InterstitialUnit() const { return interstitial_; }
    const Unit& RewardedUnit() const { return rewarded_; }
    const BannerState& BannerStatus() const { return banner_; }
    const CrossPromoState& CrossPromo() const { return crossPromo_; }
    const ShowingAd& Showing() const { return showing_; }
    const Settings& CurrentSettings() const { return settings_; }
    LocalAdOutcome NextOutcome() const { return nextOutcome_; }

private:
    friend class AdOverlayDriver;
    LocalAdNetwork() = default;

    struct Pending {
        float Due;
        std::uint64_t Order;
        std::function<void()> Deliver;
    };

    void After(float seconds, std::function<void()> deliver);
    void Load(Unit& unit, bool rewarded, std::string_view adUnitId);
    void Show(Unit& unit, bool rewarded, std::string_view adUnitId, std::string_view placement);
    void EndShowing(bool watchedToTheEnd);
    void LoadBanner();
    bool Fills();
    AdInfo MakeInfo(std::string_view adUnitId, const char* format, double revenue);
    FullscreenAdEvents& EventsOf(bool rewarded);
    std::size_t Record(std::string kind, std::string placement, std::string outcome = {});
    void BannerImpression();
    AdOverlay* Overlay();  // the overlay, made on first use; nullptr without an engine

    Settings settings_;
    LocalAdOutcome nextOutcome_ = LocalAdOutcome::Complete;
    std::string sdkKey_;
    bool initializing_ = false;
    bool initialized_ = false;
    Unit interstitial_;
    Unit rewarded_;
    BannerState banner_;
    CrossPromoState crossPromo_;
    ShowingAd showing_;
    std::vector<Request> requests_;
    std::map<std::string, int, std::less<>> loadRequests_;
    int crossPromoShows_ = 0;
    int crossPromoHides_ = 0;
    std::vector<Pending> pending_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t creative_ = 0;
    bool debuggerOpen_ = false;
    float now_ = 0;
    // The network's own generator: fill and revenue never draw from the game's random sequence.
    std::uint64_t randomState_ = 0x9E3779B97F4A7C15ull;
    double NextUniform();  // in [0, 1)
    std::unique_ptr<AdOverlay> overlay_;
};
