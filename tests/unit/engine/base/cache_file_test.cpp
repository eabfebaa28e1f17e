// The cache files of the data folder are read like every other file: only a regular file within
// its bound, and nothing waits on a pipe put in a cache file's place.

#include "engine/base/cache_file.h"

#include "unit/engine/base/temp_data_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

namespace {

using CacheFileTest = TempDataFolder;

constexpr const char* kPath = "cache/test.bin";
constexpr std::uint64_t kKey = 0x1234'5678'9abc'def0ull;

void WriteCacheFile() {
    cache::CacheWriter out("test", kKey);
    out.U32(7);
    out.Text("seven");
    std::string error;
    ASSERT_TRUE(out.Save(kPath, error)) << error;
}

bool ReadsBack() {
    std::optional<cache::CacheReader> in = cache::CacheReader::Open(kPath, "test", kKey);
    if (!in)
        return false;
    const std::uint32_t number = in->U32();
    const std::string text = in->Text();
    return in->Finish() && number == 7 && text == "seven";
}

// The log lines that tell a cache file was refused (information only: it is simply made again).
int Refusals() {
    int count = 0;
    for (const LogEntry& entry : Log::Entries())
        count += entry.Text.find("is not a regular file of at most") != std::string::npos ? 1 : 0;
    return count;
}

TEST_F(CacheFileTest, AWrittenFileReadsBack) {
    WriteCacheFile();
    EXPECT_TRUE(ReadsBack());
    EXPECT_FALSE(cache::CacheReader::Open(kPath, "test", kKey + 1));  // another key
    EXPECT_EQ(Refusals(), 0);
}

TEST_F(CacheFileTest, APipeAFolderOrAnOversizedFileInItsPlaceIsRefusedAtOnce) {
    const std::string full = Storage::ResolvePath(kPath);
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a pipe without a writer",
         [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }},
        {"a file of 100 GiB",
         [](const std::string& path) {
             const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
             ASSERT_GE(fd, 0);
             ASSERT_EQ(::ftruncate(fd, off_t{100} << 30), 0);
             ::close(fd);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        std::filesystem::remove_all(full);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        c.make(full);
        auto read = std::async(std::launch::async, [] { return ReadsBack(); });
        if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << "the read still waits after 5 s";
            const int unblock = ::open(full.c_str(), O_WRONLY | O_NONBLOCK);
            read.wait();
            if (unblock >= 0)
                ::close(unblock);
            continue;
        }
        EXPECT_FALSE(read.get());
        EXPECT_EQ(Refusals(), 1);
    }
    // A cache file written again replaces whatever was there.
    std::filesystem::remove_all(full);
    WriteCacheFile();
    EXPECT_TRUE(ReadsBack());
}

}  // namespace
