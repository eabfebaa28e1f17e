/*
 * Checks a web address and hands it to a program that opens it. OpenURL turns away what IsSafeUrl
 * rejects, then passes an argument list to the launcher set through SetLauncher, or to
 * SpawnDetached when none is set. That launcher is one static object shared by the whole process
 * and read without a lock. Under __EMSCRIPTEN__ no process is started: SpawnDetached logs a
 * warning and returns false.
 */
#ifndef __EMSCRIPTEN__
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/sdk/browser_local.h"
#include "platform/browser.h"
#include "platform/log.h"

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace {

// True means the program was started, not that a page opened: its exit status is collected later
// and dropped.
bool SpawnDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
#ifdef __EMSCRIPTEN__
    Log::Warning("Browser: this build cannot open " + arguments.back());
    return false;
#else
    // The pointers refer to the strings in `arguments`, which outlive the spawn call; the cast is
    // needed because the call takes non-const char pointers.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, so strerror gets
    // `result`.
    const int result = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        Log::Error("Browser: could not start " + arguments[0] + ": " + std::strerror(result));
        return false;
    }
    // The opener hands the address to the browser and ends; reap it without blocking the game.
    std::thread([pid] {
        int status = 0;
        // Without this wait the ended child would remain a zombie until the game exits.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

BrowserLocal::Launcher& CurrentLauncher() {
    static BrowserLocal::Launcher launcher;
    return launcher;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

}  // namespace

void BrowserLocal::SetLauncher(Launcher launcher) {
    CurrentLauncher() = std::move(launcher);
}

bool Browser::IsSafeUrl(std::string_view url) {
    std::size_t rest = 0;
    if (StartsWith(url, "https://"))
        rest = 8;
    else if (StartsWith(url, "http://"))
        rest = 7;
    else
        return false;
    if (url.size() == rest || url[rest] == '/' || url[rest] == '?' || url[rest] == '#')
        return false;  // no host
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c >= 0x7f)
            return false;  // control characters, space, and bytes outside plain ASCII
        if (c == '"' || c == '\'' || c == '\\' || c == '`' || c == '<' || c == '>')
            return false;
    }
    return true;
}

bool Browser::OpenURL(std::string_view url) {
    if (!IsSafeUrl(url)) {
        // The address may hold control characters: log only its length and a sanitised head.
        std::string shown;
        for (const char ch : url.substr(0, 60)) {
            const auto c = static_cast<unsigned char>(ch);
            shown += (c < 0x20 || c >= 0x7f) ? '?' : ch;
        }
        Log::Error("Browser: refused to open \"" + shown +
                   "\" (only plain http and https addresses)");
        return false;
    }
    const std::vector<std::string> arguments{"xdg-open", std::string(url)};
    if (const BrowserLocal::Launcher& launcher = CurrentLauncher())
        return launcher(arguments);
    return SpawnDetached(arguments);
}
