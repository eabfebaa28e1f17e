#pragma once
// The engine's log: three levels, written to standard error and kept in memory so tests, the state
// dump and the debug console can read what was said.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel Level;
    std::string Text;
};

namespace Log {
void Info(std::string_view text);     // a normal event worth recording
void Warning(std::string_view text);  // something unexpected the game recovered from
void Error(std::string_view text);    // a failure: bad input, a file that could not be written
void Write(LogLevel level, std::string_view text);  // one line as "[level] text"

// The lines logged since the start of the run (or the last Clear), oldest first. The capture is
// bounded: when it grows past Capacity + Capacity / 10 lines the oldest are dropped, so at least
// the last Capacity lines are always kept. Iterators do not survive a later Write.
inline constexpr std::size_t Capacity = 10'000;
const std::vector<LogEntry>& Entries();
void Clear();  // empties the capture
// True when some entry of that level contains `fragment`; a convenience for tests and tools.
bool Contains(LogLevel level, std::string_view fragment);
// Standard error output can be silenced (the in-memory capture always runs).
void SetEchoToStderr(bool echo);

// Deployment identifiers (SDK keys, ad unit ids, attribution tokens) are never written out. Once a
// text is registered as a secret, every later log line, and every record the local SDK stand-ins
// write, shows "[label]" in its place. Texts shorter than MinSecretLength are refused (logged):
// they would match ordinary words. Registering a secret again only updates its label.
inline constexpr std::size_t MinSecretLength = 4;
void RegisterSecret(std::string_view secret, std::string_view label);
// `text` with every registered secret replaced by its label (longest secrets first).
std::string Redact(std::string_view text);
// Forgets every registered secret (a new start of the application, in tests).
void ClearSecrets();
}  // namespace Log

const char* ToString(LogLevel level);  // "info", "warning", "error"
