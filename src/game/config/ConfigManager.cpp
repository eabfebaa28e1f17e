/*
 * Fills the shared Configs record from remote variables, which arrive as text. Init pairs each
 * remote key with a field, and the field's type picks the Mapvalue overload that parses, stores
 * and caches it. The number parsers accept surrounding blanks and one sign, and reject text with
 * anything left over.
 */
#include "game/config/ConfigManager.h"

#include "platform/ads.h"
#include "platform/number_text.h"
#include "platform/storage.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <system_error>

namespace {

std::string CacheKey(std::string_view key) {
    std::string cacheKey(ConfigManager::CachePrefix);
    cacheKey += key;
    return cacheKey;
}

// The blanks a number may be surrounded by: space, tab, line feed, vertical tab, form feed,
// carriage return.
std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits an optional leading sign off `text`; true when it was a minus.
bool TakeSign(std::string_view& text) {
    if (text.empty() || (text.front() != '+' && text.front() != '-'))
        return false;
    const bool negative = text.front() == '-';
    text.remove_prefix(1);
    return negative;
}

// Yields nothing for text such as "12.5" or "--5", and for values outside the 32-bit range.
std::optional<int> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    const bool negative = TakeSign(text);
    if (text.empty() || text.front() < '0' || text.front() > '9')
        return std::nullopt;
    // Held in 64 bits because the magnitude of -2147483648 is 2147483648, which does not fit an
    // int until the sign is applied.
    std::int64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> ParseFloat(std::string_view text) {
    text = TrimBlanks(text);
    const bool negative = TakeSign(text);
    // One sign is already taken, so a second one, as in "+-5", is rejected here before the number
    // parser sees it.
    if (text.empty() || text.front() == '+' || text.front() == '-')
        return std::nullopt;
    const std::optional<float> value = NumberText::ParseFloat(text);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

// A missing variable comes back as empty text, so a remote value that is itself empty counts as
// missing too.
std::string RemoteText(std::string_view key) {
    return Ads::RemoteVariables().GetString(key, "");
}

}  // namespace

ConfigVariables ConfigManager::Configs;

// The remote keys also form the cache keys, and some differ from their field names:
// "interstitial_delay" fills interstitialTimer. Renaming a key loses its cached value.
void ConfigManager::Init() {
    Mapvalue("ab_experiment_name", Configs.ab_experiment_name);
    Mapvalue("interstitial_delay", Configs.interstitialTimer);
    Mapvalue("rvInterstitialTimer", Configs.rvInterstitialTimer);
    Mapvalue("interstitialStartTime", Configs.interstitialStartTime);
    Mapvalue("min_level_interstitial", Configs.interstitialStartLevel);
    Mapvalue("interstitial_placement", Configs.interstitial_placement);
    Mapvalue("banner_show", Configs.banner_show);
    Mapvalue("adaptiveBanner", Configs.adaptiveBanner);
}

void ConfigManager::Mapvalue(std::string_view key, std::string& field) {
    const std::string remote = RemoteText(key);
    if (remote.empty()) {
        field = Settings::GetString(CacheKey(key), field);
        return;
    }
    field = remote;
    Settings::SetString(CacheKey(key), field);
}

void ConfigManager::Mapvalue(std::string_view key, int& field) {
    const std::string remote = RemoteText(key);
    if (remote.empty()) {
        // The field's current value serves as the fallback, so an empty cache leaves it unchanged.
        field = Settings::GetInt(CacheKey(key), field);
        return;
    }
    // Unreadable text replaces both the default and the cached number with 0, unlike a missing
    // value, which keeps them.
    field = ParseInteger(remote).value_or(0);
    Settings::SetInt(CacheKey(key), field);
}

void ConfigManager::Mapvalue(std::string_view key, float& field) {
    const std::string remote = RemoteText(key);
    if (remote.empty()) {
        field = Settings::GetFloat(CacheKey(key), field);
        return;
    }
    field = ParseFloat(remote).value_or(0.0f);
    Settings::SetFloat(CacheKey(key), field);
}
