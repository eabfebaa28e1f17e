#pragma once
// Files the game keeps between runs, stored settings, and the read-only game assets.
// Relative paths are taken from the persistent data folder; absolute paths are used as they are.
// Every write replaces its file atomically (temporary file in the same folder, flushed to disk,
// renamed over the old one): a crash or a full disk never leaves a half-written file.
// Nothing here throws; failures come back as a result with a message for the caller to log.
// Reading is bounded: only regular files are read (a folder, a pipe or a device is refused at
// once, without waiting on it), and a file larger than the reader's limit is refused before any of
// it is read, so no file makes the game allocate its size.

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

// The most the game reads of each kind of file: every reader passes its bound, and a file over it
// is refused like a corrupt one. The margins are wide; the real files are far smaller.
namespace FileLimits {
inline constexpr std::size_t SaveRecord = 1u << 20;      // the save file: a few kilobytes of data
inline constexpr std::size_t JsonRecord = 1u << 20;      // a "*.save" JSON record
inline constexpr std::size_t StoredSettings = 1u << 20;  // "settings.json"
inline constexpr std::size_t Asset = 16u << 20;          // a scene, template, art or data asset
inline constexpr std::size_t Script = 16u << 20;         // an automation script
inline constexpr std::size_t CacheFile = 64u << 20;      // "cache/*.bin": an atlas, the sounds
inline constexpr std::size_t AnyFile = 64u << 20;        // any other file (fonts, tools)
// The deepest nesting of JSON arrays and objects accepted in a file read from the data folder, and
// in an asset (a scene hierarchy takes two levels per generation).
inline constexpr int RecordJsonDepth = 32;
inline constexpr int AssetJsonDepth = 256;
}  // namespace FileLimits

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
// The whole file; nullopt if it is missing, unreadable, not a regular file or larger than
// `maxBytes` (the reason goes to `error` if given).
std::optional<std::string> ReadAllText(std::string_view path, std::string* error = nullptr,
                                       std::size_t maxBytes = FileLimits::AnyFile);
std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view path,
                                                      std::string* error = nullptr,
                                                      std::size_t maxBytes = FileLimits::AnyFile);
// Whether `text` nests JSON arrays and objects at most `maxDepth` deep (brackets inside strings do
// not count). Readers check it before parsing, so that no deeply nested file can exhaust the stack
// of the code that walks or writes the parsed document.
bool JsonDepthWithin(std::string_view text, int maxDepth);
// Replace the file atomically with `data`, creating missing parent folders. On failure the old
// file is unchanged and no temporary file is left.
StorageResult WriteAllText(std::string_view path, std::string_view text);
StorageResult WriteAllBytes(std::string_view path, std::span<const std::uint8_t> data);
// Add `text` at the end of the file (created with its folders if missing), flushed to disk.
// On failure the file is cut back to its old length.
StorageResult AppendAllText(std::string_view path, std::string_view text);
// Remove a file or an empty folder; removing something already missing is a success.
StorageResult Delete(std::string_view path);
// Rename `from` to `to` (a file or a folder, within one file system), replacing a file at `to`.
StorageResult Move(std::string_view from, std::string_view to);
// Removes the temporary files that writes interrupted by a crash left in the data folder and its
// subfolders: those of a process that is gone, and any older than an hour (no write takes that
// long). Another running instance's write in progress is left alone. Returns the removed paths.
std::vector<std::string> RemoveStaleTemporaryFiles();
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
// The text of AssetsFolder() + "/" + relativePath, or nullopt (logged as an error) if unreadable,
// larger than FileLimits::Asset or, for a ".json" file, nested deeper than
// FileLimits::AssetJsonDepth.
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
