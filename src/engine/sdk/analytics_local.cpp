/*
 * Stands in for three analytics services by keeping their events locally, in memory and in one
 * storage file per service. Events start as a JSON object with a service and a name, gain their
 * own fields and end in LocalAnalytics::Record. App events go there directly, attribution events
 * wait in a queue until Attribution::Start, and product events are dropped before a successful
 * Initialize and after StopTracking. The singleton's mutex guards the event list, the dependency
 * status and the worker threads; the start flags and the attribution queue are used without it, so
 * calls that touch them belong on one thread.
 */
#include "engine/sdk/analytics_local.h"

#include <string>
#include <system_error>
#include <utility>

#include "platform/fields.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/storage.h"

namespace {
// These names also form the file names in Record, as in "analytics/app_analytics.jsonl", so
// changing one starts a new file.
constexpr const char* kApp = "app_analytics";
constexpr const char* kAttribution = "attribution";
constexpr const char* kProduct = "product_analytics";

Json Event(const char* service, std::string_view name) {
    Json event = Json::object();
    event["service"] = service;
    event["name"] = std::string(name);
    return event;
}

// The part of the product analytics settings asset the desktop stand-in looks at. The build
// counts as the Android build, like the rest of the desktop stand-ins.
struct ProductSettings {
    bool androidEnabled = false;
    std::string androidGameID;
    std::string androidSDKKey;
    // The iOS id and key are loaded so that Initialize can register them as secrets; they have no
    // say in whether the SDK starts.
    bool iosEnabled = false;
    std::string iosGameID;
    std::string iosSDKKey;
    void Fields(FieldVisitor& f) {
        f("iosEnabled", iosEnabled);
        f("iosGameID", iosGameID);
        f("iosSDKKey", iosSDKKey);
        f("androidEnabled", androidEnabled);
        f("androidGameID", androidGameID);
        f("androidSDKKey", androidSDKKey);
    }
};

// Without a default case, compilers can warn about a status that is not handled; the return at the
// end answers for values outside the enum.
const char* StatusText(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "unknown";
}

const char* AdTypeText(AnalyticsAdType type) {
    switch (type) {
        case AnalyticsAdType::Interstitial:
            return "interstitial";
        case AnalyticsAdType::RewardedVideo:
            return "rewarded_video";
        case AnalyticsAdType::Banner:
            return "banner";
    }
    return "unknown";
}

// Product events pass only once the SDK is initialised and while it tracks.
bool ProductAccepts(std::string_view what) {
    LocalAnalytics& local = LocalAnalytics::Instance();
    // Tested first, so events after a stop vanish without a warning, even if the SDK was never
    // initialised.
    if (local.ProductStopped)
        return false;
    if (!local.ProductInitialized) {
        Log::Warning("[Product analytics] " + std::string(what) +
                     " dropped: the SDK is not initialised");
        return false;
    }
    return true;
}
}  // namespace

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "UnavailableOther";
}

LocalAnalytics& LocalAnalytics::Instance() {
    // Created on first use, which the language makes thread-safe, and destroyed at exit, when the
    // destructor joins the workers.
    static LocalAnalytics instance;
    return instance;
}

LocalAnalytics::~LocalAnalytics() {
    // Destroying a std::thread that is still joinable ends the program, so the workers are joined
    // before the list goes away.
    WaitForBackgroundWork();
}

// Returns a copy, so the caller can read it without the lock while other threads go on recording.
std::vector<Json> LocalAnalytics::Events() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return events_;
}

// Affects checks started from now on; one already running keeps the status it was started with.
void LocalAnalytics::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard<std::mutex> guard(mutex_);
    dependencyStatus_ = status;
}

void LocalAnalytics::WaitForBackgroundWork() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // The threads are taken out under the lock but joined outside it. A check's callback may
        // record an event, which needs the same mutex, so joining while holding it could deadlock.
        // For the same reason a callback must not call this itself: its thread would wait for its
        // own end. Workers added meanwhile are not waited for.
        workers.swap(workers_);
    }
    for (std::thread& worker : workers) {
        if (worker.joinable())
            worker.join();
    }
}

void LocalAnalytics::Reset() {
    // Comes before the lock because it takes the same mutex, which is not recursive. Reset clears
    // memory only; files already written stay.
    WaitForBackgroundWork();
    std::lock_guard<std::mutex> guard(mutex_);
    events_.clear();
    dependencyStatus_ = DependencyStatus::Available;
    ProductInitialized = false;
    ProductStopped = false;
    AttributionStarted = false;
    AttributionQueue.clear();
    OnAttributionChanged = nullptr;
}

namespace {
// Every text of the record with the registered secrets (tokens, ad unit ids) replaced by their
// labels: a record keeps which token was sent, never the token itself.
void RedactTexts(Json& value) {
    if (value.is_string()) {
        value = Log::Redact(value.get_ref<const std::string&>());
    } else if (value.is_structured()) {
        // Iterating over an object visits its values, so nested texts are covered at any depth
        // while keys stay as they are.
        for (Json& item : value)
            RedactTexts(item);
    }
}
}  // namespace

void LocalAnalytics::Record(Json event) {
    // Done before anything else, so the copy in memory and the line in the file are both redacted.
    RedactTexts(event);
    const std::string service = event.value("service", std::string("unknown"));
    // An indent of -1 keeps the event on one line, as the file format needs, and the replace
    // handler substitutes invalid UTF-8 where the default would throw. The line must be built
    // before the event is moved away below.
    const std::string line = event.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    {
        std::lock_guard<std::mutex> guard(mutex_);
        events_.push_back(std::move(event));
    }
    // Written outside the lock, so a slow disk does not block readers; events from different
    // threads may therefore reach the file in another order than the list. A failed write is
    // logged and the event stays in memory.
    const StorageResult written = Storage::AppendAllText("analytics/" + service + ".jsonl", line);
    if (!written)
        Log::Error("Analytics: could not record an event: " + written.Error);
}

// The callback normally runs on a worker thread, so it must not assume the caller's thread. The
// status is read here, under the lock, and not when the worker gets to run.
void LocalAnalytics::StartCheck(std::function<void(DependencyStatus)> onDone) {
    std::unique_lock<std::mutex> guard(mutex_);
    const DependencyStatus status = dependencyStatus_;
    auto check = [status, onDone = std::move(onDone)] {
        if (onDone)
            onDone(status);
    };
    try {
        // The thread gets a copy of the check, which leaves the original usable in the handler
        // below. Finished threads stay in the list until WaitForBackgroundWork joins them.
        workers_.emplace_back(check);
    } catch (const std::system_error&) {
        // No thread can be started here (a browser build has none): the check answers at once,
        // on this thread, which the caller must accept of an asynchronous call anyway.
        guard.unlock();
        // The lock has to be released by now, since the callback may call back into
        // LocalAnalytics.
        check();
    }
}

// ----- app analytics -----

void AppAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    LocalAnalytics::Instance().StartCheck(std::move(onDone));
}

void AppAnalytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
    Json event = Event(kApp, name);
    for (const AnalyticsParameter& parameter : parameters) {
        // Stores the value under its own JSON type, whichever the variant holds. A repeated
        // parameter name keeps the last value, and "service" and "name" are already taken by the
        // event itself.
        std::visit([&](const auto& value) { event[parameter.Name] = value; }, parameter.Value);
    }
    Log::Info("[App analytics] event " + std::string(name));
    LocalAnalytics::Instance().Record(std::move(event));
}

// ----- attribution -----

void Attribution::Start(const AttributionConfig& config) {
    LocalAnalytics& local = LocalAnalytics::Instance();
    if (local.AttributionStarted) {
        Log::Warning("[Attribution] already started; the second start is ignored");
        return;
    }
    if (config.AppToken.empty())
        Log::Warning("[Attribution] started without an app token");
    // Set before the queue is flushed and the callback runs, so an event tracked inside the
    // callback is recorded directly and not queued.
    local.AttributionStarted = true;
    local.OnAttributionChanged = config.OnAttributionChanged;
    Log::Info(
        std::string("[Attribution] started (") +
        (config.Env == AttributionConfig::Environment::Production ? "production" : "sandbox") +
        ")");
    // The queue is emptied into a local list first and then recorded in the order the events were
    // tracked.
    std::vector<Json> queued = std::move(local.AttributionQueue);
    local.AttributionQueue.clear();
    for (Json& event : queued)
        local.Record(std::move(event));
    // Called before Start returns and after the queued events are recorded, with the same fixed
    // organic attribution each time.
    if (local.OnAttributionChanged) {
        AttributionRecord record;
        record.Adid = "local-device";
        record.TrackerName = "Organic";
        record.Network = "Organic";
        local.OnAttributionChanged(record);
    }
}

bool Attribution::IsStarted() {
    return LocalAnalytics::Instance().AttributionStarted;
}

namespace {
// Events tracked before Start wait in memory only, so they are lost if it is never called.
void SendAttribution(Json event) {
    LocalAnalytics& local = LocalAnalytics::Instance();
    if (local.AttributionStarted) {
        local.Record(std::move(event));
    } else {
        local.AttributionQueue.push_back(std::move(event));
    }
}
}  // namespace

void Attribution::TrackEvent(std::string_view eventToken) {
    Json event = Event(kAttribution, "event");
    event["token"] = std::string(eventToken);
    // The log line leaves the token out; the event carries it on to Record.
    Log::Info("[Attribution] event tracked");
    SendAttribution(std::move(event));
}

void Attribution::TrackAdRevenue(const AttributionAdRevenue& revenue) {
    Json event = Event(kAttribution, "ad_revenue");
    event["source"] = revenue.Source;
    event["revenue"] = revenue.Revenue;
    event["currency"] = revenue.Currency;
    event["network"] = revenue.Network;
    event["ad_unit"] = revenue.AdUnit;
    event["placement"] = revenue.Placement;
    Log::Info("[Attribution] ad revenue tracked");
    SendAttribution(std::move(event));
}

// ----- product analytics -----

void ProductAnalytics::Initialize() {
    LocalAnalytics& local = LocalAnalytics::Instance();
    // A failed attempt leaves the flag false, so a later call tries again; after a success further
    // calls do nothing.
    if (local.ProductInitialized)
        return;
    ProductSettings settings;
    field_detail::StructAdapter<ProductSettings> adapter(settings);
    if (!Resources::LoadInto("AnalyticsSdkSettings", adapter)) {
        Log::Error("[Product analytics] no settings asset; the SDK stays off");
        return;
    }
    // Registered before the check below, so the ids and keys are masked in logs and records even
    // if the SDK stays off.
    Log::RegisterSecret(settings.androidGameID, "product analytics game id");
    Log::RegisterSecret(settings.androidSDKKey, "product analytics SDK key");
    Log::RegisterSecret(settings.iosGameID, "iOS product analytics game id");
    Log::RegisterSecret(settings.iosSDKKey, "iOS product analytics SDK key");
    if (!settings.androidEnabled || settings.androidGameID.empty()) {
        Log::Error("[Product analytics] the settings asset enables no game for this build");
        return;
    }
    local.ProductInitialized = true;
    Log::Info("[Product analytics] initialised");
}

// Stays true after StopTracking, which sets a separate flag.
bool ProductAnalytics::IsInitialized() {
    return LocalAnalytics::Instance().ProductInitialized;
}

void ProductAnalytics::ProgressionEvent(ProgressionStatus status, std::string_view environment,
                                        std::string_view stage) {
    if (!ProductAccepts("progression event"))
        return;
    Json event = Event(kProduct, "progression");
    event["status"] = StatusText(status);
    event["environment"] = std::string(environment);
    event["stage"] = std::string(stage);
    Log::Info("[Product analytics] progression " + std::string(StatusText(status)) + " " +
              std::string(environment) + " " + std::string(stage));
    LocalAnalytics::Instance().Record(std::move(event));
}

void ProductAnalytics::CustomEvent(std::string_view name) {
    if (!ProductAccepts("custom event"))
        return;
    Log::Info("[Product analytics] custom " + std::string(name));
    LocalAnalytics::Instance().Record(Event(kProduct, name));
}

void ProductAnalytics::CustomEvent(std::string_view name, std::string_view text) {
    if (!ProductAccepts("custom event"))
        return;
    Json event = Event(kProduct, name);
    event["text"] = std::string(text);
    Log::Info("[Product analytics] custom " + std::string(name) + " " + std::string(text));
    LocalAnalytics::Instance().Record(std::move(event));
}

void ProductAnalytics::CustomEvent(std::string_view name, double number) {
    if (!ProductAccepts("custom event"))
        return;
    Json event = Event(kProduct, name);
    event["number"] = number;
    // The log shows six decimals, 2.5 as 2.500000, while the record keeps the number itself.
    Log::Info("[Product analytics] custom " + std::string(name) + " " + std::to_string(number));
    LocalAnalytics::Instance().Record(std::move(event));
}

void ProductAnalytics::AdEvent(AnalyticsAdType type, std::string_view location) {
    if (!ProductAccepts("ad event"))
        return;
    Json event = Event(kProduct, "ad");
    event["type"] = AdTypeText(type);
    event["location"] = std::string(location);
    Log::Info("[Product analytics] ad " + std::string(AdTypeText(type)) + " " +
              std::string(location));
    LocalAnalytics::Instance().Record(std::move(event));
}

// Also works before Initialize, which does not clear the flag, so product events then stay off
// until LocalAnalytics::Reset.
void ProductAnalytics::StopTracking() {
    LocalAnalytics& local = LocalAnalytics::Instance();
    if (local.ProductStopped)
        return;
    local.ProductStopped = true;
    Log::Info("[Product analytics] tracking stopped");
}
