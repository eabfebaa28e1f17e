/*
 * Keeps the SDK state in one shared instance that Init sets and ActivateApp checks, so activations
 * count only after a successful Init.
 */
#include "engine/sdk/social_local.h"

#include "platform/log.h"

LocalSocialSdk& LocalSocialSdk::Instance() {
    static LocalSocialSdk instance;
    return instance;
}

bool Social::IsInitialized() {
    return LocalSocialSdk::Instance().Initialized;
}

void Social::Init(std::function<void()> onInitialized) {
    LocalSocialSdk& sdk = LocalSocialSdk::Instance();
    ++sdk.InitCalls;
    sdk.Initialized = !sdk.FailInit;
    Log::Info(sdk.Initialized ? "[Social SDK] initialised" : "[Social SDK] initialisation failed");
    // Runs after a failed initialisation too, so the callback has to ask IsInitialized() for the
    // result.
    if (onInitialized)
        onInitialized();
}

void Social::ActivateApp() {
    LocalSocialSdk& sdk = LocalSocialSdk::Instance();
    if (!sdk.Initialized) {
        Log::Warning("[Social SDK] app activation ignored: the SDK is not initialised");
        return;
    }
    ++sdk.Activations;
    Log::Info("[Social SDK] app activated");
}
