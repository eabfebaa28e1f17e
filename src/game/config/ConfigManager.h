#pragma once
// Reads the remote tuning values once per run into Configs. Each value is cached in the stored
// settings under CachePrefix + its remote key, so the last known value is used when the service
// answers nothing; without either, the field keeps its built-in default.

#include "game/config/ConfigVariables.h"

#include <string>
#include <string_view>

class ConfigManager {
public:
    ConfigManager() = delete;

    // The one record of tuning values; holds the defaults until Init() ran. Never replaced.
    static ConfigVariables Configs;

    // The prefix of the stored-settings keys of the cache.
    static constexpr std::string_view CachePrefix = "RemoteConfig_";

    // Reads every remote key into its field of Configs. Called once the ad mediation SDK is up.
    static void Init();

    // Fills `field` from the remote value of `key`: the text as it is, else (no remote value) the
    // cached value, else the field's current value. A remote value is written to the cache.
    static void Mapvalue(std::string_view key, std::string& field);
    // As above for a decimal integer (sign and surrounding blanks allowed); text that is not an
    // integer gives 0, which is cached like any other value.
    static void Mapvalue(std::string_view key, int& field);
    // As above for a floating-point number; text that is not a number gives 0.
    static void Mapvalue(std::string_view key, float& field);
};
