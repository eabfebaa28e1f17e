/*
 * Keeps named settings in one JSON object in memory and mirrors it to a single file through
 * Storage. Each public call takes the state's mutex and reaches the object through Values, which
 * loads the file on first use. Reads go through Find and fall back to the caller's default when
 * the key is absent or holds another type. Changes rewrite the whole file at once, so Save is just
 * another write, and Unload makes the next call read afresh.
 */
#include "platform/log.h"
#include "platform/storage.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr const char* FileName = "settings.json";

struct SettingsState {
    // Recursive, because Write holds it while Storage runs the change listener, and a listener
    // that reads a setting locks it again on the same thread.
    std::recursive_mutex mutex;
    bool loaded = false;
    nlohmann::json values = nlohmann::json::object();
};

SettingsState& State() {
    static SettingsState state;
    return state;
}

// Reads the file the first time the settings are touched; a missing file is simply empty.
nlohmann::json& Values(SettingsState& state) {
    if (state.loaded) {
        return state.values;
    }
    // Set before reading, so a file that fails to load is reported once and not read again on each
    // call. Unload resets it.
    state.loaded = true;
    state.values = nlohmann::json::object();
    if (!Storage::Exists(FileName)) {
        return state.values;
    }
    std::string error;
    const std::optional<std::string> text =
        Storage::ReadAllText(FileName, &error, FileLimits::StoredSettings);
    if (!text) {
        Log::Error("Stored settings could not be read, starting empty: " + error);
        return state.values;
    }
    // Depth is counted on the raw text, before the parser builds a tree from it.
    if (!Storage::JsonDepthWithin(*text, FileLimits::RecordJsonDepth)) {
        Log::Error("Stored settings file '" + Storage::ResolvePath(FileName) +
                   "' nests deeper than " + std::to_string(FileLimits::RecordJsonDepth) +
                   " levels, starting empty");
        return state.values;
    }
    // Parsed into a local, so a throw or a non-object leaves the empty object in place. Set and
    // Find rely on the root being an object.
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Stored settings file '" + Storage::ResolvePath(FileName) +
                   "' is corrupt, starting empty: " + e.what());
        return state.values;
    }
    if (!parsed.is_object()) {
        Log::Error("Stored settings file '" + Storage::ResolvePath(FileName) +
                   "' does not hold a JSON object, starting empty");
        return state.values;
    }
    state.values = std::move(parsed);
    return state.values;
}

StorageResult Write(SettingsState& state) {
    // Replacing invalid UTF-8 keeps a stray byte in a text from failing the whole file.
    const std::string text =
        Values(state).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    StorageResult result = Storage::WriteAllText(FileName, text);
    if (!result) {
        // Logged here because Set, DeleteKey and DeleteAll drop the result; only Save hands it on.
        Log::Error("Stored settings were not saved: " + result.Error);
    }
    return result;
}

void Set(std::string_view key, nlohmann::json value) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Loading comes before the assignment, so the keys already in the file survive the rewrite.
    Values(state)[std::string(key)] = std::move(value);
    Write(state);
}

// The pointer leads into the live object: use it only under the lock and before the next change or
// unload.
const nlohmann::json* Find(SettingsState& state, std::string_view key) {
    const nlohmann::json& values = Values(state);
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

}  // namespace

namespace Settings {

int GetInt(std::string_view key, int defaultValue) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    const nlohmann::json* value = Find(state, key);
    // Numbers written with a fraction or exponent, such as 3.0, do not count as integers and give
    // the default.
    if (value == nullptr || !value->is_number_integer()) {
        return defaultValue;
    }
    // The parser stores non-negative integers as unsigned, so they need their own range check:
    // 3000000000 exceeds INT_MAX and gives the default, not a wrapped value.
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        return u <= static_cast<std::uint64_t>(INT_MAX) ? static_cast<int>(u) : defaultValue;
    }
    const auto i = value->get<std::int64_t>();
    return i >= INT_MIN && i <= INT_MAX ? static_cast<int>(i) : defaultValue;
}

void SetInt(std::string_view key, int value) {
    Set(key, value);
}

float GetFloat(std::string_view key, float defaultValue) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    const nlohmann::json* value = Find(state, key);
    // An integer such as 2 gives the default; SetFloat(2) is written as 2.0 and so reads back as a
    // float.
    if (value == nullptr || !value->is_number_float()) {
        return defaultValue;
    }
    const double number = value->get<double>();
    if (!(std::fabs(number) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        return defaultValue;  // beyond any float: no setting of the game was written so
    }
    return static_cast<float>(number);
}

void SetFloat(std::string_view key, float value) {
    // JSON has no infinity or NaN; the library would write null, which GetFloat could not read
    // back.
    if (!std::isfinite(value)) {
        Log::Warning("Stored setting '" + std::string(key) +
                     "' not changed: a float setting must be a finite number");
        return;
    }
    // Widening to double is exact, and the JSON text keeps enough digits to read back the float.
    Set(key, static_cast<double>(value));
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    const nlohmann::json* value = Find(state, key);
    if (value == nullptr || !value->is_string()) {
        return std::string(defaultValue);
    }
    return value->get<std::string>();
}

void SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool HasKey(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // True for a value of any type, so a getter may still return its default for a key that
    // exists.
    return Find(state, key) != nullptr;
}

void DeleteKey(std::string_view key) {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Deleting an absent key leaves the file untouched.
    if (Values(state).erase(std::string(key)) > 0) {
        Write(state);
    }
}

void DeleteAll() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    Values(state) = nlohmann::json::object();
    Write(state);
}

StorageResult Save() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    return Write(state);
}

void Unload() {
    SettingsState& state = State();
    std::lock_guard lock(state.mutex);
    // Nothing is written here: a change whose write failed is lost, and the next access reads from
    // the data folder in force by then.
    state.loaded = false;
    state.values = nlohmann::json::object();
}

}  // namespace Settings
