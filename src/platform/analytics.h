#pragma once
// The three analytics services the game reports to: the app analytics SDK, the attribution SDK and
// the product analytics SDK. Every call returns at once; nothing here throws.

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// One named event parameter: a text, a whole number or a floating-point number.
struct AnalyticsParameter {
    std::string Name;
    std::variant<std::string, long long, double> Value;
};

// The result of the app analytics SDK's dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdateRequired,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);  // "Available", "UnavailableMissing", ...

namespace AppAnalytics {
// Checks (and where possible repairs) the SDK's platform dependencies. `onDone` runs on a worker
// thread, not the main thread: it may only set flags and write log lines.
void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone);
// Logs an event with its parameters in the given order.
void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {});
}  // namespace AppAnalytics

// What the attribution SDK knows about where the install came from.
struct AttributionRecord {
    std::string Adid;  // the SDK's device id
    std::string TrackerToken;
    std::string TrackerName;
    std::string Network;
    std::string Campaign;
    std::string Adgroup;
    std::string Creative;
    std::string ClickLabel;
};

// The start-up settings of the attribution SDK.
struct AttributionConfig {
    enum class Environment { Sandbox, Production };
    std::string AppToken;  // deployment identifier: never logged
    Environment Env = Environment::Production;
    bool AllowSuppressLogLevel = false;
    bool SendInBackground = false;
    // Called on the main thread whenever the attribution changes.
    std::function<void(const AttributionRecord&)> OnAttributionChanged;
};

// One paid ad impression reported to the attribution SDK.
struct AttributionAdRevenue {
    std::string Source;  // the SDK's identifier of the ad mediation SDK
    double Revenue = 0;
    std::string Currency;
    std::string Network;
    std::string AdUnit;
    std::string Placement;
};

namespace Attribution {
// The source identifier under which ad revenue reported by the game's ad mediation SDK is sent.
inline constexpr std::string_view AdRevenueSourceMediation = "ad_mediation";
// Starts the SDK; events sent before the start are kept and delivered once it has started.
void Start(const AttributionConfig& config);
bool IsStarted();
// Sends the event with this event token (no parameters).
void TrackEvent(std::string_view eventToken);
// Sends one ad-revenue record.
void TrackAdRevenue(const AttributionAdRevenue& revenue);
}  // namespace Attribution

// Progress states of a progression event.
enum class ProgressionStatus { Start, Complete, Fail };
// Kinds of advertisement reported in ad events.
enum class AnalyticsAdType { Interstitial, RewardedVideo, Banner };

namespace ProductAnalytics {
// Starts the SDK with its own settings asset ("AnalyticsSdkSettings"); later calls do nothing.
void Initialize();
bool IsInitialized();
// A progression event: its status, an environment ("game", "tutorial") and a stage text.
void ProgressionEvent(ProgressionStatus status, std::string_view environment,
                      std::string_view stage);
// A custom event by name, optionally with a text or a number.
void CustomEvent(std::string_view name);
void CustomEvent(std::string_view name, std::string_view text);
void CustomEvent(std::string_view name, double number);
// An ad event: the kind of ad and the placement or location text.
void AdEvent(AnalyticsAdType type, std::string_view location);
// Stops all tracking for the rest of the run; later events are dropped.
void StopTracking();
}  // namespace ProductAnalytics
