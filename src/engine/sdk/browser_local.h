#pragma once
// The desktop's browser opener behind Browser::OpenURL: the desktop's "xdg-open" started directly
// (posix_spawnp, no shell, the address as one argument). Tests replace the launcher with a
// recorder.

#include <functional>
#include <string>
#include <vector>

namespace BrowserLocal {
// Starts a program: `arguments`[0] is the program, the rest its arguments. True when started.
using Launcher = std::function<bool(const std::vector<std::string>& arguments)>;
// Replaces the launcher; an empty one restores the desktop's.
void SetLauncher(Launcher launcher);
}  // namespace BrowserLocal
