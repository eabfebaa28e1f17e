#pragma once
// The desktop stand-in of the store review service. A desktop has no application store, so by
// default every request ends with "store not found", one frame after it was made, as on a phone
// without the store. Tests can make the store present (requests then hand out a ticket and
// launches succeed) or make either step fail. It counts what it was asked.

#include "platform/review.h"

class LocalStoreReview {
public:
    static LocalStoreReview& Instance();

    struct Settings {
        bool StoreAvailable = false;  // false: requests end with PlayStoreNotFound
        bool RequestFails = false;    // with a store: requests end with ErrorRequestingFlow
        bool LaunchFails = false;     // with a store: launches end with ErrorLaunchingFlow
    };
    Settings& Config() { return settings_; }

    int ManagersCreated() const { return managers_; }
    int Requests() const { return requests_; }
    int Launches() const { return launches_; }

    // Default settings, no counts.
    void Reset();

    // --- used by the service ---
    void CountManager() { ++managers_; }
    void CountRequest() { ++requests_; }
    void CountLaunch() { ++launches_; }

private:
    Settings settings_;
    int managers_ = 0;
    int requests_ = 0;
    int launches_ = 0;
};
