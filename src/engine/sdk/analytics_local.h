#pragma once
// The desktop stand-ins of the three analytics services. Every event is appended as one JSON line
// to analytics/<service>.jsonl in the persistent data folder and kept in memory, in order, for the
// state dump and for tests. A record is {"service", "name", ...parameters}; the services are
// "app_analytics", "attribution" and "product_analytics". Every text of a record passes through
// Log::Redact first, so a token or an ad unit id shows as its label ("[banner ad unit]").

#include <mutex>
#include <thread>
#include <vector>

#include "platform/analytics.h"
#include "platform/serial.h"

class LocalAnalytics {
public:
    static LocalAnalytics& Instance();
    ~LocalAnalytics();

    // Every event sent in this run (or since Reset), oldest first.
    std::vector<Json> Events() const;

    // What the next dependency checks of the app analytics SDK answer (default Available).
    void SetDependencyStatus(DependencyStatus status);
    // Waits until every dependency check started so far has called back.
    void WaitForBackgroundWork();

    // Back to a fresh start: no events, services not started, default answers. Waits for
    // background work first.
    void Reset();

    // --- used by the service functions ---
    void Record(Json event);
    void StartCheck(std::function<void(DependencyStatus)> onDone);
    std::mutex& Lock() const { return mutex_; }

    bool ProductInitialized = false;
    bool ProductStopped = false;
    bool AttributionStarted = false;
    std::vector<Json> AttributionQueue;  // events sent before the attribution SDK started
    std::function<void(const AttributionRecord&)> OnAttributionChanged;

private:
    LocalAnalytics() = default;

    mutable std::mutex mutex_;
    std::vector<Json> events_;
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
    std::vector<std::thread> workers_;
};
