#pragma once
// A persistent data folder of the fuzz target's own, on a memory file system where there is one
// (so that flushing a file to disk costs nothing), removed when the target ends.

#include "platform/log.h"
#include "platform/storage.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

class FuzzDataFolder {
public:
    FuzzDataFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "beeline-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            root_ = pattern;
        Storage::SetDataFolder(root_.string());
        Log::SetEchoToStderr(false);
    }
    ~FuzzDataFolder() {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }
    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};
