#pragma once
// The social SDK: started once at boot and told of every app activation.

#include <functional>

namespace Social {
// Whether the SDK has finished a successful initialisation in this run.
bool IsInitialized();
// Starts the SDK; `onInitialized` runs when it is done, successfully or not (check IsInitialized).
void Init(std::function<void()> onInitialized);
// Reports that the app was activated (brought to the front or started).
void ActivateApp();
}  // namespace Social
