// Bounded reading (size limits, regular files only, JSON nesting), moving files, and the removal of
// the temporary files that interrupted writes leave behind.

#include "platform/storage.h"

#include "unit/engine/base/temp_data_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

// POSIX leaves the declaration of environ to the program. GonePid passes it to posix_spawn so that
// the child gets this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

using StorageBoundsTest = TempDataFolder;

// A file of `size` bytes that takes no room on disk (a hole of zeros).
void MakeSparseFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A fatal assertion only returns from the function it stands in, which must be void for that;
    // the calling test goes on after it.
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

// The id of a process that has ended.
pid_t GonePid() {
    pid_t pid = 0;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    // posix_spawn returns an error number rather than -1. If it fails, the id returned instead
    // lies above the largest one Linux hands out (4194304), so no process can have it.
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return 999'999'999;
    // An ended child keeps its id as a zombie until its parent waits for it, and would still look
    // present to a check by id.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST_F(StorageBoundsTest, AFileOverTheReadersBoundIsRefusedWithoutReadingIt) {
    ASSERT_TRUE(Storage::WriteAllText("small.txt", "0123456789"));
    // The bound is inclusive: ten bytes pass a limit of 10, and the same file is refused at 9.
    EXPECT_EQ(Storage::ReadAllText("small.txt", nullptr, 10), "0123456789");

    std::string error;
    EXPECT_EQ(Storage::ReadAllText("small.txt", &error, 9), std::nullopt);
    EXPECT_NE(error.find("10 bytes, more than the 9 bytes"), std::string::npos) << error;

    // 100 GB of nothing: refused at once, nothing of its size allocated.
    MakeSparseFile(Storage::ResolvePath("huge.bin"), off_t{100} << 30);
    // Both refusals together must fit into two seconds on a clock that wall time changes do not
    // touch; reading 107,374,182,400 bytes would take far longer.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Storage::ReadAllBytes("huge.bin", &error, FileLimits::SaveRecord), std::nullopt);
    EXPECT_EQ(Storage::ReadAllBytes("huge.bin", &error), std::nullopt);  // the default bound
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    // The string last held the message about small.txt, so this name shows that the later reads
    // wrote their own reason.
    EXPECT_NE(error.find("huge.bin"), std::string::npos) << error;
}

TEST_F(StorageBoundsTest, OnlyRegularFilesAreReadAndNothingWaitsOnAPipe) {
    const std::string pipe = Storage::ResolvePath("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    ASSERT_TRUE(Storage::CreateFolder("folder"));
    const struct {
        std::string path;
        const char* what;
    } cases[] = {{pipe, "a pipe without a writer"},
                 {Storage::ResolvePath("folder"), "a folder"},
                 {"/dev/zero", "an endless device"}};
    for (const auto& c : cases) {
        // Each read runs on its own thread, so one that blocks shows up as a timeout instead of
        // hanging the whole run. The error string is local to the task and comes back by value
        // with the result.
        auto read = std::async(std::launch::async, [&] {
            std::string error;
            const bool refused = !Storage::ReadAllText(c.path, &error).has_value();
            return std::make_pair(refused, error);
        });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << c.what << ": the read still waits after 5 s";
            // Opening the write end releases a reader that is blocked opening the pipe. With
            // O_NONBLOCK this open fails at once if nobody is reading, where it would otherwise
            // wait itself.
            const int unblock = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            // The task refers to c and pipe, so it has to end before this pass of the loop does.
            read.wait();
            if (unblock >= 0)
                ::close(unblock);
            continue;
        }
        const auto [refused, error] = read.get();
        EXPECT_TRUE(refused) << c.what;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(StorageBoundsTest, JsonNestingIsMeasuredOutsideStrings) {
    const struct {
        std::string text;
        int depth;
        bool within;
    } cases[] = {
        {"{}", 1, true},
        {"{\"a\": [1, {\"b\": []}]}", 4, true},
        {"{\"a\": [1, {\"b\": []}]}", 3, false},
        {"[\"[[[[[[\", \"\\\"[[[[\"]", 1, true},  // brackets and escaped quotes inside strings
        {std::string(100'000, '[') + std::string(100'000, ']'), 256, false},
        {"", 0, true},
    };
    // Objects and arrays both count as levels. In {"a": [1, {"b": []}]} two of each are open at
    // once, so a limit of 4 accepts the text and 3 refuses it. The message is cut to 40 characters
    // because one row is 200,000 long.
    for (const auto& c : cases)
        EXPECT_EQ(Storage::JsonDepthWithin(c.text, c.depth), c.within) << c.text.substr(0, 40);
}

TEST_F(StorageBoundsTest, MoveRenamesAFileAndReportsAMissingOne) {
    ASSERT_TRUE(Storage::WriteAllText("a.txt", "kept"));
    ASSERT_TRUE(Storage::Move("a.txt", "b.txt"));
    EXPECT_FALSE(Storage::Exists("a.txt"));
    EXPECT_EQ(Storage::ReadAllText("b.txt"), "kept");

    // The first move took a.txt away, so the source is now missing, and the error has to name it.
    const StorageResult missing = Storage::Move("a.txt", "c.txt");
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.Error.find("a.txt"), std::string::npos) << missing.Error;
}

TEST_F(StorageBoundsTest, TemporaryFilesOfGoneWritersAreRemovedAndOthersKept) {
    const std::string gone = std::to_string(GonePid());
    // The parent process is running and is not this one, so its id can play the other live writer.
    const std::string live = std::to_string(::getppid());
    const std::vector<std::string> stale = {".Save_v10.Data.tmp-" + gone + "-0",
                                            ".settings.json.tmp-" + gone + "-12",
                                            "analytics/.events.jsonl.tmp-" + gone + "-3"};
    // Only a name with a numeric process id after .tmp- is a candidate. Here one id belongs to a
    // live process, one is the letter x, and the other names have no such part.
    const std::vector<std::string> kept = {
        ".Save_v10.Data.tmp-" + live + "-1",  // another running instance is writing it
        ".hidden",
        ".notes.tmp-x-1",
        "Save_v10.Data",
        "analytics/events.jsonl",
    };
    for (const auto& name : stale)
        WriteTextFile(Storage::ResolvePath(name), "half a save");
    for (const auto& name : kept)
        WriteTextFile(Storage::ResolvePath(name), "keep me");

    std::vector<std::string> expected;
    for (const auto& name : stale)
        expected.push_back(Storage::ResolvePath(name));
    // The vectors are compared element by element, so the order counts: the removed paths are
    // expected resolved and sorted.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Storage::RemoveStaleTemporaryFiles(), expected);
    for (const auto& name : stale)
        EXPECT_FALSE(Storage::Exists(name)) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(Storage::Exists(name)) << name;
    // A second sweep finds nothing, although the live writer's temporary file is still there.
    EXPECT_TRUE(Storage::RemoveStaleTemporaryFiles().empty());
}

}  // namespace
