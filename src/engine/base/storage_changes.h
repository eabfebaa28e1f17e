#pragma once
// Who is told of the changes the storage makes (platform/storage.h): the browser build copies the
// data folder to the browser's own storage after each one.

#include <functional>
#include <string>

namespace Storage {
// From now on `listener` is called after each file the storage writes (atomically, once renamed
// into place) or appends to, and each file or folder it deletes or creates, with the full path.
// Failed changes are not reported. An empty listener stops the calls.
void SetChangeListener(std::function<void(const std::string& fullPath)> listener);
}  // namespace Storage
