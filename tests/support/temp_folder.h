#pragma once
// Temporary folders and files for tests: a fresh, uniquely named folder per test, removed again
// with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

// Makes a new folder below the system's temporary folder, named `<prefix>-XXXXXX` with a unique
// ending; an empty path when it could not be made.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// Removes `folder` with everything in it; a folder that is already gone is no error.
inline void RemoveTempFolder(const std::filesystem::path& folder) {
    if (folder.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// Writes `text` to `path`, making the parent folders as needed.
inline void WriteTextFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
