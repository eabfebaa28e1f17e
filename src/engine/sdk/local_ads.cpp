/*
 * Plays an ad mediation SDK inside the process, on a clock that moves only in Tick. Requests queue
 * their answers through After, and Tick delivers those that are due, so load and display results
 * never arrive inside the call that asked. Full-screen ads pass through Load, Show and EndShowing,
 * with a Unit per format and a single showing_ slot shared by both, while the banner reloads on
 * its own timer. SetSdkKey, InitializeSdk and its delayed answer have to come before a load can
 * succeed. Fills, networks and revenue draw on one seeded sequence, so equal calls give equal
 * results.
 */
#include "engine/sdk/local_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/engine.h"
#include "engine/sdk/ad_overlay.h"
#include "platform/log.h"

namespace {

// These names go into AdInfo.AdFormat. The request records and load counters use "interstitial",
// "rewarded" and "banner" instead.
constexpr const char* kInterstitialFormat = "INTER";
constexpr const char* kRewardedFormat = "REWARDED";
constexpr const char* kBannerFormat = "BANNER";

// The made-up networks that fill the local network's requests, in turn.
constexpr const char* kNetworks[] = {"Local Bidding", "Local Exchange", "Local House Ads"};

AdErrorInfo Error(AdErrorInfo::ErrorCode code, std::string message) {
    AdErrorInfo error;
    error.Code = code;
    error.Message = std::move(message);
    return error;
}

}  // namespace

const char* ToString(ConsentDialogState state) {
    switch (state) {
        case ConsentDialogState::Unknown:
            return "Unknown";
        case ConsentDialogState::Applies:
            return "Applies";
        case ConsentDialogState::DoesNotApply:
            return "DoesNotApply";
    }
    return "Unknown";
}

const char* ToString(LocalAdOutcome outcome) {
    switch (outcome) {
        case LocalAdOutcome::Complete:
            return "complete";
        case LocalAdOutcome::Close:
            return "close";
        case LocalAdOutcome::Fail:
            return "fail";
    }
    return "complete";
}

LocalAdNetwork& LocalAdNetwork::Instance() {
    static LocalAdNetwork instance;
    return instance;
}

LocalAdNetwork::~LocalAdNetwork() = default;

AdMediationSdk& Ads::Mediation() {
    return LocalAdNetwork::Instance();
}

// ----- records -----

std::size_t LocalAdNetwork::Record(std::string kind, std::string placement, std::string outcome) {
    requests_.push_back({std::move(kind), std::move(placement), std::move(outcome)});
    // The index lets Show and EndShowing fill in the outcome later. It stays valid because the
    // list only grows until Reset.
    return requests_.size() - 1;
}

Json LocalAdNetwork::RequestsJson() const {
    Json list = Json::array();
    for (const Request& request : requests_) {
        Json entry = {{"kind", request.Kind}, {"placement", request.Placement}};
        // Requests that have no outcome, such as showing a banner, get no "outcome" key at all.
        if (!request.Outcome.empty())
            entry["outcome"] = request.Outcome;
        list.push_back(std::move(entry));
    }
    return list;
}

// Counts the loads asked for, refused and unfilled ones included. A format never requested gives
// 0.
int LocalAdNetwork::LoadRequests(std::string_view format) const {
    const auto found = loadRequests_.find(format);
    return found == loadRequests_.end() ? 0 : found->second;
}

std::string LocalAdNetwork::BannerExtraParameter(std::string_view key) const {
    const auto found = banner_.Extra.find(key);
    return found == banner_.Extra.end() ? std::string() : found->second;
}

std::string LocalAdNetwork::ShowingFormat() const {
    if (!showing_.Active)
        return {};
    return showing_.Rewarded ? "rewarded" : "interstitial";
}

float LocalAdNetwork::SecondsLeft() const {
    // The clamp matters when a long tick has carried Elapsed past Length.
    return showing_.Active ? std::max(0.0f, showing_.Length - showing_.Elapsed) : 0.0f;
}

// ----- time -----

void LocalAdNetwork::After(float seconds, std::function<void()> deliver) {
    // A negative delay counts as 0. The order number separates entries that fall due at the same
    // moment.
    pending_.push_back({now_ + std::max(0.0f, seconds), nextOrder_++, std::move(deliver)});
}

void LocalAdNetwork::Tick(float realSeconds) {
    now_ += std::max(0.0f, realSeconds);

    if (showing_.Active) {
        showing_.Elapsed += std::max(0.0f, realSeconds);
        // CloseAt is negative for an ad that runs to its end. The early close is tested first, so
        // it wins when one tick passes both marks: with Length 4 and CloseAt 2, a jump to 5 still
        // ends as closed.
        if (showing_.CloseAt >= 0 && showing_.Elapsed >= showing_.CloseAt) {
            EndShowing(false);
        } else if (showing_.Elapsed >= showing_.Length) {
            EndShowing(true);
        }
    }

    // Comes before the due list is built, so with no load latency the refreshed banner is answered
    // in this same tick. A hidden banner is not refreshed.
    if (banner_.Created && banner_.Visible && now_ >= banner_.NextRefresh)
        LoadBanner();

    // What is due now, in the order it was queued; what a delivery queues waits for a later tick.
    std::vector<Pending> due;
    // Due entries are moved out before any of them runs, because a delivery may call After and so
    // grow pending_ during the loop.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->Due <= now_) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.Due != b.Due ? a.Due < b.Due : a.Order < b.Order;
    });
    for (Pending& item : due) {
        if (item.Deliver)
            item.Deliver();
    }
}

double LocalAdNetwork::NextUniform() {
    // SplitMix64: the network's own sequence, the same in every run.
    randomState_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = randomState_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 53 bits fill a double exactly, which gives a value from 0 up to but not including 1.
    return static_cast<double>(z >> 11) / static_cast<double>(1ull << 53);
}

// A rate of 0 or 1 is answered without drawing a number; between them each call uses up one, which
// shifts the networks and revenues that follow.
bool LocalAdNetwork::Fills() {
    const float rate = std::clamp(settings_.FillRate, 0.0f, 1.0f);
    if (rate >= 1)
        return true;
    if (rate <= 0)
        return false;
    return NextUniform() < rate;
}

AdInfo LocalAdNetwork::MakeInfo(std::string_view adUnitId, const char* format, double revenue) {
    AdInfo info;
    info.AdUnitIdentifier = std::string(adUnitId);
    info.AdFormat = format;
    // A draw of 0.7 times three networks is 2.1, which picks index 2, "Local House Ads". The min
    // below keeps the index in range.
    const std::size_t network = static_cast<std::size_t>(NextUniform() * std::size(kNetworks));
    info.NetworkName = kNetworks[std::min(network, std::size(kNetworks) - 1)];
    info.NetworkPlacement = std::string(format) + "_local";
    info.CreativeIdentifier = "creative-" + std::to_string(++creative_);
    // Each impression pays around the configured amount (from 80% to 120% of it).
    info.Revenue = std::round(revenue * (0.8 + 0.4 * NextUniform()) * 1e6) / 1e6;
    info.RevenuePrecision = "estimated";
    return info;
}

// Returns the part both formats share. The reward event exists on Rewarded alone, so EndShowing
// raises it there directly.
FullscreenAdEvents& LocalAdNetwork::EventsOf(bool rewarded) {
    if (rewarded)
        return Rewarded;
    return Interstitial;
}

// Null without a running engine or when building fails. The callers in this file ignore the
// result, so ads run their course without a picture. An overlay that is no longer alive is built
// again.
AdOverlay* LocalAdNetwork::Overlay() {
    if (!Engine::Current())
        return nullptr;
    if (!overlay_)
        overlay_ = std::make_unique<AdOverlay>();
    if (!overlay_->Alive() && !overlay_->Build())
        return nullptr;
    return overlay_.get();
}

void LocalAdNetwork::Reset() {
    if (overlay_)
        overlay_->Destroy();
    overlay_.reset();
    settings_ = Settings();
    nextOutcome_ = LocalAdOutcome::Complete;
    sdkKey_.clear();
    initializing_ = false;
    initialized_ = false;
    interstitial_ = Unit();
    rewarded_ = Unit();
    banner_ = BannerState();
    crossPromo_ = CrossPromoState();
    showing_ = ShowingAd();
    requests_.clear();
    loadRequests_.clear();
    crossPromoShows_ = 0;
    crossPromoHides_ = 0;
    // This is what drops answers still under way. The serials start over as well, so an old answer
    // left in the queue could match a new request.
    pending_.clear();
    nextOrder_ = 1;
    creative_ = 0;
    debuggerOpen_ = false;
    now_ = 0;
    // Restarts the sequence, so each run after a reset draws the same numbers.
    randomState_ = 0x9E3779B97F4A7C15ull;
    OnSdkInitialized.Clear();
    // Listeners go too: whoever wants events after a reset has to subscribe again. The casts give
    // both objects the one type the list needs.
    for (FullscreenAdEvents* events : {static_cast<FullscreenAdEvents*>(&Interstitial),
                                       static_cast<FullscreenAdEvents*>(&Rewarded)}) {
        events->OnAdLoaded.Clear();
        events->OnAdLoadFailed.Clear();
        events->OnAdDisplayed.Clear();
        events->OnAdClicked.Clear();
        events->OnAdHidden.Clear();
        events->OnAdDisplayFailed.Clear();
        events->OnAdRevenuePaid.Clear();
    }
    Rewarded.OnAdReceivedReward.Clear();
    Banner.OnAdLoaded.Clear();
    Banner.OnAdLoadFailed.Clear();
    Banner.OnAdClicked.Clear();
    Banner.OnAdRevenuePaid.Clear();
}

// ----- start-up -----

void LocalAdNetwork::SetSdkKey(std::string_view sdkKey) {
    sdkKey_ = std::string(sdkKey);
}

void LocalAdNetwork::InitializeSdk() {
    // initializing_ covers the time between the call and its answer, when initialized_ is still
    // false.
    if (initialized_ || initializing_) {
        Log::Warning("[Local ad network] already initialised; the second start is ignored");
        return;
    }
    if (sdkKey_.empty()) {
        Log::Error("[Local ad network] cannot start without an SDK key; no ads will be served");
        return;
    }
    initializing_ = true;
    Overlay();
    Log::Info("[Local ad network] initialising");
    // Consent and country are read when the answer is delivered, so settings changed during the
    // wait still count. initialized_ is set before the event, so a listener can start loading at
    // once.
    After(settings_.InitLatencySeconds, [this] {
        initializing_ = false;
        initialized_ = true;
        AdSdkConfiguration configuration;
        configuration.ConsentState = settings_.Consent;
        configuration.CountryCode = settings_.CountryCode;
        Log::Info(std::string("[Local ad network] initialised; consent dialog: ") +
                  ToString(configuration.ConsentState));
        OnSdkInitialized.Invoke(configuration);
    });
}

// ----- full-screen ads -----

void LocalAdNetwork::Load(Unit& unit, bool rewarded, std::string_view adUnitId) {
    const char* kind = rewarded ? "rewarded" : "interstitial";
    ++loadRequests_[kind];
    FullscreenAdEvents& events = EventsOf(rewarded);
    // Copied because the answer is delivered later, when the caller's text may be gone.
    const std::string id(adUnitId);
    auto fail = [this, &events, id](AdErrorInfo error) {
        After(settings_.LoadLatencySeconds,
              [&events, id, error] { events.OnAdLoadFailed.Invoke(id, error); });
    };
    // This refusal and the next leave the unit alone, so an ad that is already loaded stays ready.
    if (!initialized_) {
        fail(Error(AdErrorInfo::ErrorCode::Unspecified, "the SDK is not initialised"));
        return;
    }
    if (adUnitId.empty()) {
        fail(Error(AdErrorInfo::ErrorCode::InvalidAdUnitId, "no ad unit id"));
        return;
    }
    if (unit.State == UnitState::Loading || unit.State == UnitState::Showing)
        return;  // one load at a time; the answer of the running one follows
    unit.State = UnitState::Loading;
    // The answer carries this number and is dropped if the unit has moved on to another one by
    // then.
    const std::uint64_t serial = ++unit.Serial;
    // The revenue is fixed when the load is asked for, whereas the fill rate is read when it is
    // answered.
    const double revenue = rewarded ? settings_.RewardedRevenue : settings_.InterstitialRevenue;
    After(settings_.LoadLatencySeconds, [this, &unit, &events, id, serial, rewarded, revenue] {
        if (unit.Serial != serial || unit.State != UnitState::Loading)
            return;  // replaced by a later request or a reset
        if (Fills()) {
            // State and ad are stored before the event, so a listener may show the ad straight
            // from OnAdLoaded.
            unit.State = UnitState::Ready;
            unit.FailedLoads = 0;
            unit.Loaded = MakeInfo(id, rewarded ? kRewardedFormat : kInterstitialFormat, revenue);
            events.OnAdLoaded.Invoke(id, unit.Loaded);
        } else {
            unit.State = UnitState::Idle;
            ++unit.FailedLoads;
            events.OnAdLoadFailed.Invoke(id, Error(AdErrorInfo::ErrorCode::NoFill, "No Fill"));
        }
    });
}

void LocalAdNetwork::Show(Unit& unit, bool rewarded, std::string_view adUnitId,
                          std::string_view placement) {
    FullscreenAdEvents& events = EventsOf(rewarded);
    const std::string id(adUnitId);
    // Recorded before any check, so refused shows appear in the list too. "pending" stays until
    // the show fails or ends.
    const std::size_t record =
        Record(rewarded ? "rewarded" : "interstitial", std::string(placement), "pending");
    auto failDisplay = [this, &events, id, record](AdErrorInfo error, AdInfo info) {
        // The record changes at once, but the failure event waits for a tick.
        requests_[record].Outcome = "failed";
        After(0, [&events, id, error, info] { events.OnAdDisplayFailed.Invoke(id, error, info); });
    };
    if (showing_.Active) {
        failDisplay(
            Error(AdErrorInfo::ErrorCode::FullscreenAdAlreadyShowing, "another ad is showing"),
            AdInfo());
        return;
    }
    // The id must be the one the ad was loaded for; a ready ad of another unit id counts as not
    // ready.
    if (unit.State != UnitState::Ready || unit.Loaded.AdUnitIdentifier != adUnitId) {
        failDisplay(Error(AdErrorInfo::ErrorCode::FullscreenAdNotReady, "no ad is ready"),
                    AdInfo());
        return;
    }
    AdInfo info = unit.Loaded;
    info.Placement = std::string(placement);
    // The chosen outcome serves one show and then falls back to Complete. Shows refused above do
    // not use it up.
    const LocalAdOutcome outcome = nextOutcome_;
    nextOutcome_ = LocalAdOutcome::Complete;
    if (outcome == LocalAdOutcome::Fail) {
        unit.State = UnitState::Idle;  // the ad is used up
        failDisplay(Error(AdErrorInfo::ErrorCode::Unspecified, "the ad failed to display"), info);
        return;
    }
    unit.State = UnitState::Showing;
    showing_ = ShowingAd();
    showing_.Active = true;
    showing_.Rewarded = rewarded;
    showing_.UnitId = id;
    showing_.Info = info;
    showing_.Length =
        std::max(0.1f, rewarded ? settings_.RewardedSeconds : settings_.InterstitialSeconds);
    // An early close comes at half the length: a 30 second ad closes at 15. The value -1 turns it
    // off.
    showing_.CloseAt = outcome == LocalAdOutcome::Close ? showing_.Length * 0.5f : -1.0f;
    showing_.Record = record;
    Overlay();
    // Display is reported before the revenue, both from one delivery, so no other queued event
    // comes between them.
    After(0, [&events, id, info] {
        events.OnAdDisplayed.Invoke(id, info);
        events.OnAdRevenuePaid.Invoke(id, info);
    });
}

void LocalAdNetwork::EndShowing(bool watchedToTheEnd) {
    if (!showing_.Active)
        return;
    // Works on a copy and frees the slot and the unit before any event, so a listener can load or
    // show the next ad from inside its handler.
    const ShowingAd ended = showing_;
    showing_ = ShowingAd();
    Unit& unit = ended.Rewarded ? rewarded_ : interstitial_;
    unit.State = UnitState::Idle;
    if (ended.Record < requests_.size())
        requests_[ended.Record].Outcome = watchedToTheEnd ? "complete" : "closed";
    // The reward needs a rewarded ad watched to its end, and it is raised before OnAdHidden, so it
    // is known by the time the ad is reported gone.
    if (ended.Rewarded && watchedToTheEnd) {
        AdReward reward;
        reward.Label = "reward";
        reward.Amount = 1;
        Rewarded.OnAdReceivedReward.Invoke(ended.UnitId, reward, ended.Info);
    }
    EventsOf(ended.Rewarded).OnAdHidden.Invoke(ended.UnitId, ended.Info);
}

void LocalAdNetwork::CloseShowingAd() {
    if (showing_.Active)
        EndShowing(showing_.Elapsed >= showing_.Length);
}

void LocalAdNetwork::ClickShowingAd() {
    if (!showing_.Active)
        return;
    const ShowingAd& ad = showing_;
    EventsOf(ad.Rewarded).OnAdClicked.Invoke(ad.UnitId, ad.Info);
}

void LocalAdNetwork::ClickBanner() {
    // A click needs an ad on screen: a banner that is shown but not yet filled ignores it.
    if (banner_.Created && banner_.Visible && banner_.Filled) {
        AdInfo info;
        info.AdUnitIdentifier = banner_.UnitId;
        info.AdFormat = kBannerFormat;
        Banner.OnAdClicked.Invoke(banner_.UnitId, info);
    }
}

void LocalAdNetwork::LoadInterstitial(std::string_view adUnitId) {
    Load(interstitial_, false, adUnitId);
}

bool LocalAdNetwork::IsInterstitialReady(std::string_view adUnitId) const {
    return interstitial_.State == UnitState::Ready && !adUnitId.empty() &&
           interstitial_.Loaded.AdUnitIdentifier == adUnitId;
}

void LocalAdNetwork::ShowInterstitial(std::string_view adUnitId, std::string_view placement) {
    Show(interstitial_, false, adUnitId, placement);
}

void LocalAdNetwork::LoadRewardedAd(std::string_view adUnitId) {
    Load(rewarded_, true, adUnitId);
}

bool LocalAdNetwork::IsRewardedAdReady(std::string_view adUnitId) const {
    return rewarded_.State == UnitState::Ready && !adUnitId.empty() &&
           rewarded_.Loaded.AdUnitIdentifier == adUnitId;
}

void LocalAdNetwork::ShowRewardedAd(std::string_view adUnitId, std::string_view placement) {
    Show(rewarded_, true, adUnitId, placement);
}

// ----- banner -----

void LocalAdNetwork::CreateBanner(std::string_view adUnitId, BannerPosition position) {
    if (!initialized_) {
        Log::Error("[Local ad network] a banner cannot be created before the SDK is initialised");
        return;
    }
    if (banner_.Created) {
        Log::Warning("[Local ad network] the banner exists already; the second one is ignored");
        return;
    }
    // The banner starts loading here but stays hidden until ShowBanner.
    banner_.Created = true;
    banner_.UnitId = std::string(adUnitId);
    banner_.Position = position;
    LoadBanner();
}

void LocalAdNetwork::LoadBanner() {
    ++loadRequests_["banner"];
    // The next refresh is counted from the request, not from its answer, and is at least one
    // second away. A setting of 0 would otherwise reload on every tick.
    banner_.NextRefresh = now_ + std::max(1.0f, settings_.BannerRefreshSeconds);
    const std::uint64_t serial = ++banner_.Serial;
    const std::string id = banner_.UnitId;
    After(settings_.LoadLatencySeconds, [this, serial, id] {
        // A newer load has replaced this one, so its answer is dropped.
        if (banner_.Serial != serial)
            return;
        if (id.empty()) {
            Banner.OnAdLoadFailed.Invoke(
                id, Error(AdErrorInfo::ErrorCode::InvalidAdUnitId, "no ad unit id"));
            return;
        }
        if (!Fills()) {
            Banner.OnAdLoadFailed.Invoke(id, Error(AdErrorInfo::ErrorCode::NoFill, "No Fill"));
            return;  // the next refresh tries again
        }
        // A later failed refresh does not clear this, so the banner keeps its earlier ad.
        banner_.Filled = true;
        // The loaded ad is reported with a revenue of 0; the money comes with the impression.
        Banner.OnAdLoaded.Invoke(id, MakeInfo(id, kBannerFormat, 0));
        // A new ad in a banner on screen is an impression; a hidden banner's is paid once it
        // shows.
        if (banner_.Visible)
            BannerImpression();
    });
}

void LocalAdNetwork::BannerImpression() {
    AdInfo info = MakeInfo(banner_.UnitId, kBannerFormat, settings_.BannerRevenue);
    Banner.OnAdRevenuePaid.Invoke(banner_.UnitId, info);
}

void LocalAdNetwork::SetBannerExtraParameter(std::string_view adUnitId, std::string_view key,
                                             std::string_view value) {
    // Without a created banner no real id matches, so parameters have to be set after
    // CreateBanner.
    if (adUnitId != banner_.UnitId)
        return;
    banner_.Extra[std::string(key)] = std::string(value);
    // Any value but these two spellings turns the adaptive size off.
    if (key == "adaptive_banner")
        banner_.Adaptive = value == "True" || value == "true";
}

void LocalAdNetwork::SetBannerBackgroundColor(std::string_view adUnitId, Color color) {
    if (adUnitId == banner_.UnitId)
        banner_.Background = color;
}

void LocalAdNetwork::ShowBanner(std::string_view adUnitId) {
    if (!banner_.Created || adUnitId != banner_.UnitId) {
        Log::Error("[Local ad network] ShowBanner for a banner that was not created");
        return;
    }
    // Each valid call is recorded, even when the banner is already visible and nothing else
    // happens.
    Record("banner", "");
    if (banner_.Visible)
        return;
    banner_.Visible = true;
    Overlay();
    // Pays for an ad that arrived while the banner was hidden. If none has arrived yet, the load's
    // answer pays instead. Visibility is checked again because HideBanner may come before the
    // delivery.
    if (banner_.Filled)
        After(0, [this] {
            if (banner_.Visible)
                BannerImpression();
        });
}

void LocalAdNetwork::HideBanner(std::string_view adUnitId) {
    if (!banner_.Created || adUnitId != banner_.UnitId)
        return;
    Record("banner_hide", "");
    // The ad and its id are kept, so ShowBanner can bring the banner back without creating it
    // again.
    banner_.Visible = false;
}

// ----- cross promotion and the debugging screen -----

void LocalAdNetwork::InitializeCrossPromo() {
    crossPromo_.Initialized = true;
}

void LocalAdNetwork::ShowCrossPromo(float xPercentage, float yPercentage, float widthPercentage,
                                    float heightPercentage, float rotation) {
    if (!crossPromo_.Initialized) {
        Log::Error("[Local ad network] ShowCrossPromo before InitializeCrossPromo is ignored");
        return;
    }
    ++crossPromoShows_;
    Record("cross_promo", "");
    crossPromo_.Visible = true;
    // Position and size are percentages held to 0 to 100: 120 becomes 100 and -5 becomes 0. The
    // rotation is taken as given.
    crossPromo_.X = std::clamp(xPercentage, 0.0f, 100.0f);
    crossPromo_.Y = std::clamp(yPercentage, 0.0f, 100.0f);
    crossPromo_.Width = std::clamp(widthPercentage, 0.0f, 100.0f);
    crossPromo_.Height = std::clamp(heightPercentage, 0.0f, 100.0f);
    crossPromo_.Rotation = rotation;
    Overlay();
}

void LocalAdNetwork::HideCrossPromo() {
    if (!crossPromo_.Initialized) {
        Log::Error("[Local ad network] HideCrossPromo before InitializeCrossPromo is ignored");
        return;
    }
    ++crossPromoHides_;
    Record("cross_promo_hide", "");
    crossPromo_.Visible = false;
}

void LocalAdNetwork::ShowMediationDebugger() {
    Record("debugger", "");
    // Works before the SDK is initialised, since no start-up state is checked.
    debuggerOpen_ = true;
    Overlay();
}
