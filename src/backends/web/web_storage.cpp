/*
 * Connects the game's storage to the page's object that copies saves into the browser. Connect()
 * sets the folder and registers a listener that passes changed paths to the page; the page answers
 * through beeline_storage_synced, and Report() logs the outcome.
 */
#include "backends/web/web_storage.h"

#include <emscripten.h>

#include <string>

#include "engine/base/storage_changes.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace {

// What was last said of the browser's storage: "" while it works.
std::string& LastProblem() {
    static std::string problem;
    return problem;
}

// Logs only when the state changes: the same problem twice gives one line, and the recovery
// message needs an earlier problem.
void Report(const std::string& problem) {
    std::string& last = LastProblem();
    if (problem == last)
        return;
    if (problem.empty()) {
        Log::Info("Browser storage: the save is kept again");
    } else {
        Log::Error("Browser storage: the save cannot be kept (" + problem +
                   "); the game goes on, and its progress lasts until the page is closed");
    }
    last = problem;
}

// Takes ownership of text and frees it; null becomes an empty string.
std::string TakeJsString(char* text) {
    std::string copy = text ? text : "";
    free(text);
    return copy;
}

// The added slash keeps out siblings: with a folder "/a", "/a/x" matches but "/ab/x" does not.
bool InFolder(const std::string& path) {
    const std::string prefix = std::string(WebStorage::Folder) + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

EM_JS(char*, BrowserStorageProblem, (), {
    var storage = Module['beelineStorage'];
    var problem = storage ? storage.error : 'the page started the game without its storage';
    return allocateUTF8(problem || "");
});

EM_JS(void, BrowserStorageChanged, (const char* path), {
    var storage = Module['beelineStorage'];
    if (storage)
        storage.changed(UTF8ToString(path));
});

// Called by the runtime after each copy to the browser, with "" when it worked.
extern "C" EMSCRIPTEN_KEEPALIVE void beeline_storage_synced(const char* problem) {
    Report(problem ? problem : "");
}

namespace WebStorage {

void Connect() {
    Storage::SetDataFolder(Folder);
    Report(TakeJsString(BrowserStorageProblem()));
    Storage::SetChangeListener([](const std::string& path) {
        if (InFolder(path))
            BrowserStorageChanged(path.c_str());
    });
}

}  // namespace WebStorage
