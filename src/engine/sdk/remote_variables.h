#pragma once
// The desktop stand-in of the ad mediation SDK's remote variable service. By default it serves
// the text values of the asset resources/remote_config.json (one JSON object, key -> text; a
// number or bool is served as its JSON text), read when first asked. Tests and tools can make it
// serve nothing, as without network, or exactly a given set of values.

#include "platform/ads.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class LocalRemoteVariables final : public RemoteVariableService {
public:
    // The instance Ads::RemoteVariables() returns.
    static LocalRemoteVariables& Instance();

    std::string GetString(std::string_view key, std::string_view defaultValue) override;

    // Back to the default: the values of resources/remote_config.json, read again on next use.
    void ServeAssetFile();
    // No values at all: every key answers its default.
    void ServeNothing();
    // Exactly these values.
    void Serve(std::map<std::string, std::string, std::less<>> values);

private:
    std::optional<std::map<std::string, std::string, std::less<>>> values_;  // unset: not read yet
};
