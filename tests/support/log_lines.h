#pragma once
// What the log holds, for the tests that check what was reported.

#include <string>
#include <vector>

#include "platform/log.h"

// The number of logged lines of `level` whose text is exactly `text`.
inline int CountLog(LogLevel level, const std::string& text) {
    int count = 0;
    for (const LogEntry& entry : Log::Entries()) {
        if (entry.Level == level && entry.Text == text)
            ++count;
    }
    return count;
}
// The number of logged lines of `level`.
inline int CountLevel(LogLevel level) {
    int count = 0;
    for (const LogEntry& entry : Log::Entries())
        count += entry.Level == level ? 1 : 0;
    return count;
}
// The texts of the logged lines of `level`, in the order they were logged.
inline std::vector<std::string> LoggedTexts(LogLevel level) {
    std::vector<std::string> texts;
    for (const LogEntry& entry : Log::Entries()) {
        if (entry.Level == level)
            texts.push_back(entry.Text);
    }
    return texts;
}
