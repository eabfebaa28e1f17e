/*
 * Resolves relative paths against a data folder and does the reading, writing and listing there,
 * reporting failures as results or text instead of throwing on the usual I/O errors. Whole-file
 * writes go to a temporary file that is synced and then renamed over the target, so readers see
 * the old content or the new. Appends go straight to the file and are cut back on failure. Reads
 * share one size-bounded routine, which also serves the separate assets folder. Folder choices,
 * injected failures and the listener sit in one state behind a mutex that is not recursive, so it
 * is released before calling anything that locks it again.
 */
#include "platform/storage.h"

#include "engine/base/storage_changes.h"
#include "platform/log.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct StorageState {
    std::mutex mutex;
    // Empty means no override: DefaultDataFolder then decides on each call, from the environment.
    std::string dataOverride;
    std::string createdFolder;  // the data folder already made sure of
    std::string assetsOverride;
    std::string assetsResolved;  // cached result of the search
    // Used only while failingWrites is above zero; each write or append that reaches WriteFully
    // uses up one.
    std::size_t failAfterBytes = 0;
    int failingWrites = 0;
    std::function<void(const std::string&)> changeListener;
};

StorageState& State() {
    static StorageState state;
    return state;
}

// Makes temporary names differ between threads and between successive writes of one process.
std::atomic<unsigned> tempCounter{0};

// Tells the change listener, if there is one, that `full` changed.
void Changed(const std::string& full) {
    // The listener is copied under the lock and called without it, so it may use Storage itself. A
    // listener replaced meanwhile can still get this one call.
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

// The error number is passed in because later calls, close among them, may overwrite errno.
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
    // Reached only when neither variable gives a usable folder; depends on the directory the
    // process was started in or moved to.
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
    // With 10 allowed bytes and 100 to write, 10 reach the file and ENOSPC comes back. An
    // allowance of 100 or more writes everything and still reports the failure.
    const std::size_t toWrite = injected ? std::min(allowed, size) : size;
    std::size_t done = 0;
    while (done < toWrite) {
        const ssize_t n = ::write(fd, data + done, toWrite - done);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            // Short writes need no special case: `done` advances and the loop sends the rest.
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
    // A bare file name has no parent to create.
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
    // The temporary file sits beside its target because rename cannot cross file systems. For
    // settings.json, process 812 and counter 0 the name is ".settings.json.tmp-812-0".
    // TemporaryFileWriter parses this form, so change both together.
    const std::string temp =
        (target.parent_path() / ("." + target.filename().string() + ".tmp-" +
                                 std::to_string(::getpid()) + "-" + std::to_string(tempCounter++)))
            .string();
    // O_EXCL refuses a name that already exists instead of writing into another writer's file. The
    // process umask narrows the 0666 mode.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return StorageResult::Failure(Describe("Could not create temporary file for", full, errno));
    }
    int error = WriteFully(fd, data, size);
    // The content must be on disk before the rename; otherwise a crash could leave the new name
    // pointing at missing or partial data.
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    // Closes in every case, but keeps the first error, which tells more than a later one.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temp.c_str(), full.c_str()) != 0) {
        error = errno;
    }
    // Any failure up to the rename leaves the target as it was; only the temporary file has to go.
    if (error != 0) {
        ::unlink(temp.c_str());
        return StorageResult::Failure(Describe("Could not write", full, error));
    }
    // Past the rename the write counts as done, so the listener is told only now.
    SyncFolder(full);
    Changed(full);
    return StorageResult::Success();
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// Reads a regular file of at most `maxBytes`. The file is opened without blocking, so a pipe
// without a writer is refused at once instead of hanging the reader.
std::optional<std::string> ReadFile(const std::string& full, std::size_t maxBytes,
                                    std::string* error) {
    const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetError(error, Describe("Could not open", full, errno));
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // The message is built before close, while errno still belongs to fstat.
        SetError(error, Describe("Could not inspect", full, errno));
        ::close(fd);
        return std::nullopt;
    }
    // Checked on the open descriptor, not the path, so the file examined is the one that is read.
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        SetError(error, "Refused to read '" + full +
                            "': not a regular file (a folder, a pipe or a device)");
        return std::nullopt;
    }
    // Refuses an oversized file before reading any of it. The size is tested for being negative
    // first, since the cast would turn that into a huge number.
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        SetError(error, "Refused to read '" + full + "': " + std::to_string(info.st_size) +
                            " bytes, more than the " + std::to_string(maxBytes) +
                            " bytes such a file may hold");
        return std::nullopt;
    }
    std::string content;
    content.reserve(static_cast<std::size_t>(info.st_size));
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
            SetError(error, Describe("Could not read", full, readError));
            return std::nullopt;
        }
        // The file may grow while it is read; the bound holds all the same.
        if (content.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            SetError(error, "Refused to read '" + full + "': it grew past the " +
                                std::to_string(maxBytes) + " bytes such a file may hold");
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

// The process id in a temporary file name ".NAME.tmp-PID-COUNT", or 0 when it is not one.
pid_t TemporaryFileWriter(const std::string& name) {
    // Searches from the end because the target's own name may contain the tag. In ".a.tmp-812-3"
    // the tag is at 2, the rest is "812-3" and the result is 812. A tag before 2 would mean an
    // empty NAME.
    const std::size_t tag = name.rfind(".tmp-");
    if (name.size() < 2 || name[0] != '.' || tag == std::string::npos || tag < 2) {
        return 0;
    }
    const std::string rest = name.substr(tag + 5);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) {
        return 0;
    }
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::string_view pid = std::string_view(rest).substr(0, dash);
    // Nine digits at most keep the number within stol and a 32-bit pid_t, so the conversion below
    // cannot throw. An empty part was refused above, since all_of accepts one.
    if (!digits(pid) || !digits(std::string_view(rest).substr(dash + 1)) || pid.size() > 9) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(std::string(pid)));
}

// Whether the temporary file `path` of writer `pid` belongs to no write in progress.
bool TemporaryFileIsStale(const fs::path& path, pid_t pid) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link with a matching name is left alone. A file
    // that cannot be inspected counts as in use.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    const double age = std::difftime(std::time(nullptr), info.st_mtime);
    // After an hour the file is stale whatever its process id says, as the id may by then belong
    // to an unrelated process.
    if (age > 3600) {
        return true;
    }
    if (pid == ::getpid()) {
        // This process writes synchronously and cleans up after itself, so a file of its id that
        // is not brand new comes from an earlier process that had the same id.
        return age > 60;
    }
    // Signal 0 delivers nothing and only tests for the process. ESRCH means it is gone; a refusal
    // for lack of permission means it exists, so the file stays.
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

std::string SearchAssetsFolder() {
    const char* env = std::getenv("BEELINE_ASSETS");
    std::error_code ec;
    if (env != nullptr && env[0] != '\0') {
        // The variable wins over the search and its folder is not checked for existence. A
        // relative value is taken from the current directory.
        return fs::absolute(env, ec).lexically_normal().string();
    }
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path folder = exe.parent_path();
        // Tried from nearest to farthest: for a program in /a/b/bin these are /a/b/assets,
        // /a/assets and /assets. The first existing folder wins.
        for (const char* relative : {"../assets", "../../assets", "../../../assets"}) {
            const fs::path candidate = (folder / relative).lexically_normal();
            if (fs::is_directory(candidate, ec)) {
                return candidate.string();
            }
        }
    }
    // Last resort, returned even if no such folder exists; ReadAsset then reports the file it
    // could not open.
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
        // Paths are resolved often, so the folder is created on the first call only and later
        // calls return here. A different folder, or SetDataFolder, brings the creation step back.
        if (state.createdFolder == folder) {
            return folder;
        }
        state.createdFolder = folder;
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A failure is only logged and the path still returned; EnsureParentFolder tries again at the
    // next write.
    if (ec) {
        Log::Error("Could not create the data folder '" + folder + "': " + ec.message());
    }
    return folder;
}

void SetDataFolder(std::string_view path) {
    {
        StorageState& state = State();
        std::lock_guard lock(state.mutex);
        // Made absolute now, so a later change of the current directory does not move the data.
        state.dataOverride = path.empty() ? std::string() : fs::absolute(fs::path(path)).string();
        state.createdFolder.clear();
    }
    // Settings read from the old folder must not carry over to the new one. This runs after the
    // lock is released: settings calls hold their own mutex while taking this one, so the opposite
    // nesting could deadlock.
    Settings::Unload();
}

// Absolute paths pass unchanged, and an empty path means the data folder itself. Relative ones
// call DataFolder, which locks the state, so callers must not hold that lock.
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
    // An error while looking, such as a folder without access, also gives false.
    return fs::exists(ResolvePath(path), ec);
}

std::optional<std::string> ReadAllText(std::string_view path, std::string* error,
                                       std::size_t maxBytes) {
    return ReadFile(ResolvePath(path), maxBytes, error);
}

std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view path, std::string* error,
                                                      std::size_t maxBytes) {
    std::optional<std::string> text = ReadFile(ResolvePath(path), maxBytes, error);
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

// Unlike WriteAtomically this changes the file in place, so readers can see a partly written
// append.
StorageResult AppendAllText(std::string_view path, std::string_view text) {
    const std::string full = ResolvePath(path);
    if (StorageResult folder = EnsureParentFolder(full); !folder) {
        return folder;
    }
    const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        return StorageResult::Failure(Describe("Could not open", full, errno));
    }
    // The size before the append is kept as the point to cut back to if writing or syncing fails.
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
    // A file that was not there is no error: the call succeeds and the listener is told all the
    // same. A folder must be empty to be removed.
    fs::remove(full, ec);
    if (ec) {
        return StorageResult::Failure("Could not delete '" + full + "': " + ec.message());
    }
    Changed(full);
    return StorageResult::Success();
}

StorageResult Move(std::string_view from, std::string_view to) {
    const std::string source = ResolvePath(from);
    const std::string target = ResolvePath(to);
    // An existing target file is replaced in one step. The target's folder is not created here,
    // and a move to another file system fails.
    if (::rename(source.c_str(), target.c_str()) != 0) {
        return StorageResult::Failure("Could not move '" + source + "' to '" + target +
                                      "': " + SystemError(errno));
    }
    SyncFolder(target);
    return StorageResult::Success();
}

std::vector<std::string> RemoveStaleTemporaryFiles() {
    std::vector<std::string> removed;
    const fs::path root = DataFolder();
    // Only the root and its direct subfolders are searched. They are gathered first, so no folder
    // is listed while files in it are being removed by the outer walk.
    std::vector<fs::path> folders = {root};
    std::error_code ec;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // Linked folders are skipped, which keeps the removal inside the data folder.
        if (it->is_directory(ec) && !it->is_symlink(ec)) {
            folders.push_back(it->path());
        }
    }
    for (const fs::path& folder : folders) {
        std::error_code listing;
        for (fs::directory_iterator it(folder, listing), end; !listing && it != end;
             it.increment(listing)) {
            const pid_t writer = TemporaryFileWriter(it->path().filename().string());
            // A writer of 0 marks a name that is not a temporary file, and must not reach kill,
            // where 0 means the caller's whole process group. Files that cannot be unlinked are
            // left out of the result.
            if (writer > 0 && TemporaryFileIsStale(it->path(), writer) &&
                ::unlink(it->path().c_str()) == 0) {
                removed.push_back(it->path().string());
            }
        }
    }
    std::sort(removed.begin(), removed.end());
    return removed;
}

// Counts brackets in one pass without recursion or checking the syntax. With maxDepth 1, "[1]"
// passes and "[[1]]" fails at the second bracket; brackets inside strings do not count.
bool JsonDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;  // the escaped character cannot end the string
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

StorageResult CreateFolder(std::string_view path) {
    const std::string full = ResolvePath(path);
    std::error_code ec;
    fs::create_directories(full, ec);
    if (ec) {
        return StorageResult::Failure("Could not create folder '" + full + "': " + ec.message());
    }
    // Success is claimed only once a folder is really there, whether new or already present.
    if (!fs::is_directory(full, ec)) {
        return StorageResult::Failure("Could not create folder '" + full +
                                      "': a file of that name is in the way");
    }
    Changed(full);
    return StorageResult::Success();
}

// A missing or unreadable folder gives an empty list, not an error. Names come without their path
// and sorted, since directory order is unspecified.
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
    // Replaces failures still pending instead of adding to them; a negative count becomes zero,
    // which turns injection off.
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
    // The search runs once and its result is kept, so a later change of the environment has no
    // effect until SetAssetsFolder clears it.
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
    std::optional<std::string> text = ReadFile(full, FileLimits::Asset, &error);
    // ReadFile's reason is logged here, so callers get only an empty optional; an oversized file
    // is reported the same way.
    if (!text) {
        Log::Error("Missing asset: " + error);
        return text;
    }
    // Only names ending in exactly ".json" are checked; other text may hold brackets freely.
    if (relativePath.ends_with(".json") && !JsonDepthWithin(*text, FileLimits::AssetJsonDepth)) {
        Log::Error(std::string(relativePath) + ": nests deeper than " +
                   std::to_string(FileLimits::AssetJsonDepth) + " levels");
        return std::nullopt;
    }
    return text;
}

}  // namespace Storage
