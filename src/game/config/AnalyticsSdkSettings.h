#pragma once
// The product analytics SDK's own settings asset, resources/AnalyticsSdkSettings.json. The SDK
// reads it when it initialises; the game's code never does. The values are per deployment and
// are never logged or shown.

#include <string>

#include "platform/fields.h"

class AnalyticsSdkSettings {
public:
    bool iosEnabled = false;
    std::string iosGameID;
    std::string iosSDKKey;
    bool androidEnabled = false;
    std::string androidGameID;
    std::string androidSDKKey;

    void Fields(FieldVisitor& f);
};
