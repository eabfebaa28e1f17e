#pragma once
// The system's web browser.

#include <string_view>

namespace Browser {
// Whether `url` may be handed to the browser: an http or https address with a host, without
// control characters, spaces, quotes or backslashes.
bool IsSafeUrl(std::string_view url);
// Opens `url` in the system's browser. An address that is not safe (above) is refused and logged,
// and nothing is started. False when refused or when the opener could not be started.
bool OpenURL(std::string_view url);
}  // namespace Browser
