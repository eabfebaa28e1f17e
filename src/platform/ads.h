#pragma once
// The ad mediation service the game talks to.

#include <string>
#include <string_view>

// Text values the publisher can change without a new build, one per key.
class RemoteVariableService {
public:
    virtual ~RemoteVariableService() = default;
    // The value of `key`, or `defaultValue` when the service has none (not configured, no network).
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) = 0;
};

namespace Ads {
// The remote variable service of the ad mediation SDK.
RemoteVariableService& RemoteVariables();
}  // namespace Ads
