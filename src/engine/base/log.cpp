#include "platform/log.h"

#include <cstdio>
#include <mutex>

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> entries;
    bool echo = true;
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

void Write(LogLevel level, std::string_view text) {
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
    state.entries.push_back({level, std::string(text)});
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
        if (entry.Level == level && entry.Text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void SetEchoToStderr(bool echo) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.echo = echo;
}

}  // namespace Log
