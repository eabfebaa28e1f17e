/*
 * Brings up the two analytics SDKs at different moments. The startup hook runs Init, which starts
 * the app analytics dependency check at once but only subscribes the attribution start to the ad
 * SDK's event. The milestone logger is created last, and its constructor already does the
 * retention step of this start. What the SDKs answer comes back through the static flag and
 * events.
 */
#include "game/services/Analytics.h"

#include "game/config/SDKSettings.h"
#include "game/services/AdManager.h"
#include "platform/application.h"
#include "platform/log.h"

void Analytics::Init() {
    if (Instance)
        return;
    GameObject* holder = GameObject::Create("Analytics");
    Instance = holder->AddComponent<Analytics>();
    MarkPersistent(*holder);

    // The subscription is held by AdManager's event, so ResetStaticState below does not remove it;
    // AdManager::ResetStaticState does.
    AdManager::OnAdSdkInitialized.Subscribe(&Analytics::InitAttribution);
    InitializeAppAnalytics();
    _cpeAnalytics = std::make_unique<CPEAnalytics>();
}

void Analytics::InitializeAppAnalytics() {
    AppAnalytics::CheckAndFixDependenciesAsync([](DependencyStatus status) {
        // On the check's worker thread: only the flag and a log line.
        if (status == DependencyStatus::Available) {
            AppAnalyticsInitialized = true;
            Log::Info("App analytics SDK initialized");
        } else {
            AppAnalyticsInitialized = false;
            Log::Error(std::string("Could not resolve all app analytics dependencies: ") +
                       ToString(status));
        }
    });
}

void Analytics::InitAttribution() {
    AttributionConfig config;
    // Missing settings do not stop the start: the token keeps its default and
    // OnAttributionInitialized is still raised.
    if (SDKSettings::Settings) {
        config.AppToken = SDKSettings::Settings->AttributionAndroidToken;
    } else {
        Log::Error("Analytics: no SDK settings; the attribution SDK starts without an app token");
    }
    config.Env = AttributionConfig::Environment::Production;
    config.AllowSuppressLogLevel = true;
    config.SendInBackground = true;
    config.OnAttributionChanged = &Analytics::AttributionChangedDelegate;
    Attribution::Start(config);
    OnAttributionInitialized.Invoke();
    Log::Info("Attribution SDK initialized");
}

void Analytics::AttributionChangedDelegate(const AttributionRecord& attribution) {
    OnAttribution.Invoke(attribution.Adid, attribution);
}

void Analytics::ResetStaticState() {
    Instance.Reset();
    AppAnalyticsInitialized = false;
    OnAttribution.Clear();
    OnAttributionInitialized.Clear();
    _cpeAnalytics.reset();
    CPEAnalytics::ResetStaticState();
}

REGISTER_COMPONENT(Analytics);
REGISTER_STARTUP_HOOK(&Analytics::Init);
