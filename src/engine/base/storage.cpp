#include "platform/storage.h"

#include "engine/base/storage_changes.h"
#include "platform/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct StorageState {
    std::mutex mutex;
    std::string dataOverride;
    std::string createdFolder;  // the data folder already made sure of
    std::string assetsOverride;
    std::string assetsResolved;  // cached result of the search
    std::size_t failAfterBytes = 0;
    int failingWrites = 0;
    std::function<void(const std::string&)> changeListener;
};

StorageState& State() {
    static StorageState state;
    return state;
}

std::atomic<unsigned> tempCounter{0};

// Tells the change listener, if there is one, that `full` changed.
void Changed(const std::string& full) {
    std::function<void(const std::string&)> listener;
    {
        StorageState& state = State();
        std::lock_guard lock(state.mutex);
        listener = state.changeListener;
    }
    if (listener)
        listener(full);
}

std::string SystemError(int error) {
    return std::error_code(error, std::generic_category()).message();
}

std::string Describe(std::string_view what, const std::string& path, int error) {
    std::string text(what);
    text += " '";
    text += path;
    text += "': ";
    text += SystemError(error);
    return text;
}

std::string DefaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory convention only honours absolute paths.
    if (xdg != nullptr && xdg[0] == '/') {
        return std::string(xdg) + "/beeline";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/beeline";
    }
    return (fs::current_path() / "beeline").string();
}

// Takes one pending injected failure, if any; returns how many bytes may still be written.
bool TakeInjectedFailure(std::size_t& allowedBytes) {
    StorageState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.failingWrites <= 0) {
        return false;
    }
    --state.failingWrites;
    allowedBytes = state.failAfterBytes;
    return true;
}

// Writes all of `data` to `fd`, honouring an injected failure. Returns 0 or an errno value.
int WriteFully(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t allowed = 0;
    const bool injected = TakeInjectedFailure(allowed);
    const std::size_t toWrite = injected ? std::min(allowed, size) : size;
    std::size_t done = 0;
    while (done < toWrite) {
        const ssize_t n = ::write(fd, data + done, toWrite - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return injected ? ENOSPC : 0;
}

StorageResult EnsureParentFolder(const std::string& full) {
    const fs::path parent = fs::path(full).parent_path();
    if (parent.empty()) {
        return StorageResult::Success();
    }
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) {
        return StorageResult::Failure("Could not create folder '" + parent.string() +
                                      "': " + ec.message());
    }
    return StorageResult::Success();
}

// Makes the rename itself durable; a failure here does not undo the write, so it is ignored.
void SyncFolder(const std::string& full) {
    const fs::path parent = fs::path(full).parent_path();
    const int fd =
        ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

StorageResult WriteAtomically(std::string_view path, const std::uint8_t* data, std::size_t size) {
    const std::string full = Storage::ResolvePath(path);
    if (StorageResult folder = EnsureParentFolder(full); !folder) {
        return folder;
    }
    const fs::path target(full);
    const std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(tempCounter++)))
            .string();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return StorageResult::Failure(Describe("Could not create temporary file for", full, errno));
    }
    int error = WriteFully(fd, data, size);
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), full.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temp.c_str());
        return StorageResult::Failure(Describe("Could not write", full, error));
    }
    SyncFolder(full);
    Changed(full);
    return StorageResult::Success();
}

std::optional<std::string> ReadFile(const std::string& full, std::string* error) {
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error != nullptr) {
            *error = Describe("Could not open", full, errno);
        }
        return std::nullopt;
    }
    std::string content;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        content.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int readError = errno;
            ::close(fd);
            if (error != nullptr) {
                *error = Describe("Could not read", full, readError);
            }
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

std::string SearchAssetsFolder() {
    const char* env = std::getenv("BEELINE_ASSETS");
    std::error_code ec;
    if (env != nullptr && env[0] != '\0') {
        return fs::absolute(env, ec).lexically_normal().string();
    }
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path folder = exe.parent_path();
        for (const char* relative : {"../assets", "../../assets", "../../../assets"}) {
            const fs::path candidate = (folder / relative).lexically_normal();
            if (fs::is_directory(candidate, ec)) {
                return candidate.string();
            }
        }
    }
    return (fs::current_path(ec) / "assets").string();
}

}  // namespace

namespace Storage {

std::string DataFolder() {
    StorageState& state = State();
    std::string folder;
    {
        std::lock_guard lock(state.mutex);
        folder = state.dataOverride.empty() ? DefaultDataFolder() : state.dataOverride;
        if (state.createdFolder == folder) {
            return folder;
        }
        state.createdFolder = folder;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Could not create the data folder '" + folder + "': " + ec.message());
    }
    return folder;
}

void SetDataFolder(std::string_view path) {
    {
        StorageState& state = State();
        std::lock_guard lock(state.mutex);
        state.dataOverride = path.empty() ? std::string() : fs::absolute(fs::path(path)).string();
        state.createdFolder.clear();
    }
    Settings::Unload();
}

std::string ResolvePath(std::string_view path) {
    if (!path.empty() && path.front() == '/') {
        return std::string(path);
    }
    if (path.empty()) {
        return DataFolder();
    }
    return DataFolder() + "/" + std::string(path);
}

bool Exists(std::string_view path) {
    std::error_code ec;
    return fs::exists(ResolvePath(path), ec);
}

std::optional<std::string> ReadAllText(std::string_view path, std::string* error) {
    return ReadFile(ResolvePath(path), error);
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view path, std::string* error) {
    std::optional<std::string> text = ReadFile(ResolvePath(path), error);
    if (!text) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

StorageResult WriteAllText(std::string_view path, std::string_view text) {
    return WriteAtomically(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

StorageResult WriteAllBytes(std::string_view path, std::span<const std::uint8_t> data) {
    return WriteAtomically(path, data.data(), data.size());
}

StorageResult AppendAllText(std::string_view path, std::string_view text) {
    const std::string full = ResolvePath(path);
    if (StorageResult folder = EnsureParentFolder(full); !folder) {
        return folder;
    }
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return StorageResult::Failure(Describe("Could not open", full, errno));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return StorageResult::Failure(Describe("Could not inspect", full, error));
    }
    int error = WriteFully(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (error != 0) {
        // Leave no partial line behind.
        if (::ftruncate(fd, info.st_size) == 0) {
            ::fsync(fd);
        }
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        return StorageResult::Failure(Describe("Could not append to", full, error));
    }
    Changed(full);
    return StorageResult::Success();
}

StorageResult Delete(std::string_view path) {
    const std::string full = ResolvePath(path);
    std::error_code ec;
    fs::remove(full, ec);
    if (ec) {
        return StorageResult::Failure("Could not delete '" + full + "': " + ec.message());
    }
    Changed(full);
    return StorageResult::Success();
}

StorageResult CreateFolder(std::string_view path) {
    const std::string full = ResolvePath(path);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (ec) {
        return StorageResult::Failure("Could not create folder '" + full + "': " + ec.message());
    }
    if (!fs::is_directory(full, ec)) {
        return StorageResult::Failure("Could not create folder '" + full +
                                      "': a file of that name is in the way");
    }
    Changed(full);
    return StorageResult::Success();
}

std::vector<std::string> ListFolder(std::string_view path) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(ResolvePath(path), ec), end; !ec && it != end;
         it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void InjectWriteFailure(std::size_t afterBytes, int writes) {
    StorageState& state = State();
    std::lock_guard lock(state.mutex);
    state.failAfterBytes = afterBytes;
    state.failingWrites = std::max(writes, 0);
}

void ClearWriteFailures() {
    InjectWriteFailure(0, 0);
}

void SetChangeListener(std::function<void(const std::string& fullPath)> listener) {
    StorageState& state = State();
    std::lock_guard lock(state.mutex);
    state.changeListener = std::move(listener);
}

std::string AssetsFolder() {
    StorageState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.assetsOverride.empty()) {
        return state.assetsOverride;
    }
    if (state.assetsResolved.empty()) {
        state.assetsResolved = SearchAssetsFolder();
    }
    return state.assetsResolved;
}

void SetAssetsFolder(std::string_view path) {
    StorageState& state = State();
    std::lock_guard lock(state.mutex);
    std::error_code ec;
    state.assetsOverride = path.empty() ? std::string() : fs::absolute(path, ec).string();
    state.assetsResolved.clear();
}

std::optional<std::string> ReadAsset(std::string_view relativePath) {
    const std::string full = AssetsFolder() + "/" + std::string(relativePath);
    std::string error;
    std::optional<std::string> text = ReadFile(full, &error);
    if (!text) {
        Log::Error("Missing asset: " + error);
    }
    return text;
}

}  // namespace Storage
