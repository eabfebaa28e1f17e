#pragma once
// Files the game keeps between runs, stored settings, and the read-only game assets.
// Relative paths are taken from the persistent data folder; absolute paths are used as they are.
// Every write replaces its file atomically (temporary file in the same folder, flushed to disk,
// renamed over the old one): a crash or a full disk never leaves a half-written file.
// Nothing here throws; failures come back as a result with a message for the caller to log.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The outcome of a file operation: ok, or the reason it failed (path and system error).
struct StorageResult {
    bool Ok = true;
    std::string Error;
    explicit operator bool() const { return Ok; }
    static StorageResult Success() { return {}; }
    static StorageResult Failure(std::string error) { return {false, std::move(error)}; }
};

namespace Storage {
// The persistent data folder: the override if set, else $XDG_DATA_HOME/beeline, else
// $HOME/.local/share/beeline. Created on first use (a failure is logged once per folder).
std::string DataFolder();
// Overrides the data folder (the --data-dir flag, tests); an empty path restores the default.
// Also drops the stored settings' in-memory copy, so they are read from the new folder.
void SetDataFolder(std::string_view path);
// `path` if absolute, else DataFolder() + "/" + path.
std::string ResolvePath(std::string_view path);

bool Exists(std::string_view path);  // a file or folder is there
// The whole file; nullopt if it is missing or unreadable (the reason goes to `error` if given).
std::optional<std::string> ReadAllText(std::string_view path, std::string* error = nullptr);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view path,
                                                      std::string* error = nullptr);
// Replace the file atomically with `data`, creating missing parent folders. On failure the old
// file is unchanged and no temporary file is left.
StorageResult WriteAllText(std::string_view path, std::string_view text);
StorageResult WriteAllBytes(std::string_view path, std::span<const std::uint8_t> data);
// Add `text` at the end of the file (created with its folders if missing), flushed to disk.
// On failure the file is cut back to its old length.
StorageResult AppendAllText(std::string_view path, std::string_view text);
// Remove a file or an empty folder; removing something already missing is a success.
StorageResult Delete(std::string_view path);
// Create the folder and any missing parents; an existing folder is a success.
StorageResult CreateFolder(std::string_view path);
// Names (not paths) of the entries in a folder, sorted; empty if it is missing.
std::vector<std::string> ListFolder(std::string_view path);

// Test hook for failing disks: the next `writes` file writes (atomic writes and appends) fail
// after `afterBytes` bytes of their data reach the file, as a full disk would. Process-wide.
void InjectWriteFailure(std::size_t afterBytes, int writes = 1);
void ClearWriteFailures();  // cancels any failures still pending

// The root of the game's assets: $BEELINE_ASSETS if set; else the first existing of ../assets,
// ../../assets, ../../../assets next to the executable; else "assets" in the working folder.
std::string AssetsFolder();
void SetAssetsFolder(std::string_view path);  // overrides the above; empty restores it
// The text of AssetsFolder() + "/" + relativePath, or nullopt (logged as an error) if unreadable.
std::optional<std::string> ReadAsset(std::string_view relativePath);
}  // namespace Storage

// Small values kept between runs by key: one JSON object in "settings.json" in the data folder.
// Read on first use; every change is written to disk at once. A corrupt file is logged as an error
// and the settings start empty. Reading a key stored with another type returns the default.
namespace Settings {
int GetInt(std::string_view key, int defaultValue = 0);
void SetInt(std::string_view key, int value);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
void SetFloat(std::string_view key, float value);
std::string GetString(std::string_view key, std::string_view defaultValue = "");
void SetString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
// Writes the settings file now (changes are already written; this reports whether it works).
StorageResult Save();
// Forgets the in-memory copy; the next access reads the file again (a restart, for tests).
void Unload();
}  // namespace Settings
