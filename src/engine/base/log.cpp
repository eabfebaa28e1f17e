/*
 * Keeps recent log messages in memory, optionally echoes them to stderr, and replaces registered
 * secrets with labels first. Info, Warning and Error funnel into Write, which calls Redact before
 * storing or printing. Messages and secrets have separate mutexes, and Redact releases its own
 * before Write takes the other, so the two are not held together. Text is redacted only as it is
 * written: a secret registered later leaves stored entries unchanged.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

struct Secret {
    std::string Text;
    std::string Replacement;  // "[label]"
};

struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> entries;
    bool echo = true;
    std::mutex secretsMutex;
    std::vector<Secret> secrets;  // longest first
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

namespace Log {

void Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Warning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Write(LogLevel level, std::string_view raw) {
    const std::string text = Redact(raw);
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.echo) {
        std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()),
                     text.data());
    }
    // Trimming in batches keeps the cost of a line constant on average in a long run.
    if (state.entries.size() >= Capacity + Capacity / 10) {
        state.entries.erase(state.entries.begin(),
                            state.entries.begin() +
                                static_cast<std::ptrdiff_t>(state.entries.size() - Capacity + 1));
    }
    state.entries.push_back({level, text});
}

const std::vector<LogEntry>& Entries() {
    return State().entries;
}

void Clear() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.entries.clear();
}

bool Contains(LogLevel level, std::string_view fragment) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    for (const LogEntry& entry : state.entries) {
        // Searches the redacted text of the entries still held. An empty fragment matches any
        // entry of the level.
        if (entry.Level == level && entry.Text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void RegisterSecret(std::string_view secret, std::string_view label) {
    if (secret.empty())
        return;
    if (secret.size() < MinSecretLength) {
        // Must run before secretsMutex is locked: Warning reaches Redact, which takes the same
        // non-recursive mutex and would deadlock. The message names only the label.
        Warning("A secret shorter than " + std::to_string(MinSecretLength) + " characters (" +
                std::string(label) + ") cannot be kept out of the log; it is not registered");
        return;
    }
    LogState& state = State();
    std::lock_guard lock(state.secretsMutex);
    const std::string replacement = "[" + std::string(label) + "]";
    for (Secret& known : state.secrets) {
        // Registering the same text again only changes its label, so the list has no duplicates.
        if (known.Text == secret) {
            known.Replacement = replacement;
            return;
        }
    }
    state.secrets.push_back({std::string(secret), replacement});
    // Longer secrets go first because a shorter one may be part of a longer one; replacing it
    // first would break the longer match and leave its remainder readable.
    std::stable_sort(state.secrets.begin(), state.secrets.end(),
                     [](const Secret& a, const Secret& b) { return a.Text.size() > b.Text.size(); });
}

std::string Redact(std::string_view text) {
    LogState& state = State();
    std::lock_guard lock(state.secretsMutex);
    std::string out(text);
    for (const Secret& secret : state.secrets) {
        for (std::size_t at = out.find(secret.Text); at != std::string::npos;
             at = out.find(secret.Text, at + secret.Replacement.size())) {
            out.replace(at, secret.Text.size(), secret.Replacement);
        }
    }
    return out;
}

void ClearSecrets() {
    LogState& state = State();
    std::lock_guard lock(state.secretsMutex);
    state.secrets.clear();
}

void SetEchoToStderr(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

}  // namespace Log
