#pragma once
// The data folder of the browser build: /data, kept in the browser's IndexedDB by the page's
// runtime (runtime/page_storage.js). Connect() points the engine's storage at it and, after every
// change the storage makes there, has the runtime copy the folder to the browser.
//
// When the browser refuses its storage (no IndexedDB, private browsing, a full quota) the game
// plays on with the folder in memory: the refusal is logged as an error once, a copy that works
// again afterwards as information, and the folder is never copied back over what the browser kept
// unless it was first read from there (so a storage that failed to read is never emptied).

namespace WebStorage {
inline constexpr const char* Folder = "/data";

// Makes /data the data folder, logs why the browser's storage cannot be used (if it cannot), and
// copies the folder to the browser after each change from now on.
void Connect();
}  // namespace WebStorage
