/*
 * Answers remote variable lookups from an in-memory map, filled from a JSON asset on first use or
 * set outright by a caller. The optional around the map is the whole state: unset means the next
 * lookup reads the asset, while a map that is set but empty gives every key its default.
 */
#include "engine/sdk/remote_variables.h"

#include "platform/log.h"
#include "platform/serial.h"
#include "platform/storage.h"

namespace {

constexpr std::string_view kAsset = "resources/remote_config.json";

std::map<std::string, std::string, std::less<>> ReadAssetValues() {
    std::map<std::string, std::string, std::less<>> values;
    const std::optional<std::string> text = Storage::ReadAsset(kAsset);
    if (!text)
        return values;  // already logged
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Remote config " + std::string(kAsset) +
                   " is not a JSON object; serving no values");
        return values;
    }
    for (const auto& [key, value] : json.items()) {
        if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number() || value.is_boolean()) {
            // The JSON text is what callers get, so true is served as "true" and 3 as "3".
            values[key] = value.dump();
        } else {
            Log::Warning("Remote config key '" + key + "' is not a text value; skipped");
        }
    }
    return values;
}

}  // namespace

LocalRemoteVariables& LocalRemoteVariables::Instance() {
    static LocalRemoteVariables instance;
    return instance;
}

std::string LocalRemoteVariables::GetString(std::string_view key, std::string_view defaultValue) {
    // A failed read still sets an empty map, so the asset is not tried again until
    // ServeAssetFile().
    if (!values_)
        values_ = ReadAssetValues();
    const auto found = values_->find(key);
    return found != values_->end() ? found->second : std::string(defaultValue);
}

void LocalRemoteVariables::ServeAssetFile() {
    values_.reset();
}

void LocalRemoteVariables::ServeNothing() {
    Serve({});
}

void LocalRemoteVariables::Serve(std::map<std::string, std::string, std::less<>> values) {
    values_ = std::move(values);
}

RemoteVariableService& Ads::RemoteVariables() {
    return LocalRemoteVariables::Instance();
}
