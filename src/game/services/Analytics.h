#pragma once
// Starts the app analytics SDK (its dependency check) and the attribution SDK (once the ad
// mediation SDK is up), and creates the milestone logger. A holder component on the persistent
// scene object "Analytics"; all its members are static.

#include <atomic>
#include <memory>
#include <string>

#include "game/services/CPEAnalytics.h"
#include "platform/analytics.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/scene.h"

class Analytics final : public Component {
public:
    // The one instance; empty until Init ran.
    inline static Ref<Analytics> Instance;
    // True once the app analytics SDK reported its dependencies available. Written by the
    // dependency check's worker thread, read on the main thread.
    inline static std::atomic<bool> AppAnalyticsInitialized = false;
    // Raised when the attribution SDK reports a changed attribution: device id and record.
    inline static Event<const std::string&, const AttributionRecord&> OnAttribution;
    // Raised after the attribution SDK was started.
    inline static Event<> OnAttributionInitialized;

    // Once after the first scene has loaded: creates the holder, waits for the ad mediation SDK
    // to start attribution, starts the dependency check and the milestone logger. Returns at once
    // when Instance is set.
    static void Init();
    // Starts the app analytics SDK's dependency check; its answer sets AppAnalyticsInitialized.
    static void InitializeAppAnalytics();
    // Starts the attribution SDK with the app token of the SDK settings.
    static void InitAttribution();
    static void AttributionChangedDelegate(const AttributionRecord& attribution);

    // Forgets every static of the analytics (and of the milestone logger), as a new start of the
    // application would.
    static void ResetStaticState();

private:
    inline static std::unique_ptr<CPEAnalytics> _cpeAnalytics;
};
