/*
 * Hands each setting to the visitor under a name equal to its member's.
 */
#include "game/config/AnalyticsSdkSettings.h"

void AnalyticsSdkSettings::Fields(FieldVisitor& f) {
    f("iosEnabled", iosEnabled);
    f("iosGameID", iosGameID);
    f("iosSDKKey", iosSDKKey);
    f("androidEnabled", androidEnabled);
    f("androidGameID", androidGameID);
    f("androidSDKKey", androidSDKKey);
}
