// The save owner facing what a hostile user or a crashing phone leaves: unreadable files of every
// kind are kept, never destroyed; stray temporary files are removed; impossible values are brought
// back into the game's range; saving that fails is reported until it works again.

#include "game/save/SaveMgr.h"
#include "unit/engine/serial/save_examples.h"
#include "unit/game/save/save_test_fixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <future>
#include <random>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class SaveRecoveryTest : public SaveTest {
protected:
    // Names in the data folder of the unreadable save files kept so far, oldest first.
    std::vector<std::string> Kept() const {
        std::vector<std::string> kept;
        for (const std::string& name : Storage::ListFolder(DataFolder()))
            if (name.starts_with("Save_v10.Data.bad-"))
                kept.push_back(name);
        return kept;
    }
    std::vector<std::uint8_t> Fresh() const {
        return SaveExamples::FromHex(SaveExamples::kFreshRecordHex);
    }
    // Runs Load() and fails the test when it has not returned after 10 s (a reader waiting on a
    // pipe is then woken by a writer that opens and closes it).
    static void LoadWithin10Seconds() {
        auto load = std::async(std::launch::async, [] { SaveMgr::Load(); });
        if (load.wait_for(std::chrono::seconds(10)) == std::future_status::ready)
            return;
        ADD_FAILURE() << "SaveMgr::Load() still runs after 10 s";
        const int writer = ::open(SaveMgr::FilePath().c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
        load.wait();
    }
};

void MakeSparseFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

TEST_F(SaveRecoveryTest, AnUnreadableSaveIsKeptBesideTheNewRecord) {
    std::mt19937 random(11);
    std::vector<std::uint8_t> noise(600);
    for (auto& byte : noise)
        byte = static_cast<std::uint8_t>(random());
    enum class Kind { Bytes, Huge, Fifo, Folder };
    const struct {
        const char* name;
        Kind kind;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"zero bytes", Kind::Bytes, {}},
                 {"random bytes", Kind::Bytes, noise},
                 {"100 GB file", Kind::Huge, {}},
                 {"pipe", Kind::Fifo, {}},
                 {"folder", Kind::Folder, {}}};

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTempFolder(root_);
        fs::create_directories(root_);
        Restart();
        Log::Clear();
        const std::string path = SaveMgr::FilePath();
        switch (c.kind) {
            case Kind::Bytes:
                ASSERT_TRUE(Storage::WriteAllBytes(path, c.bytes));
                break;
            case Kind::Huge:
                MakeSparseFile(path, off_t{100} << 30);
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                break;
            case Kind::Folder:
                fs::create_directory(path);
                break;
        }
        LoadWithin10Seconds();
        ASSERT_TRUE(SaveMgr::Data.has_value());
        EXPECT_EQ(*SaveMgr::Data, SaveData());
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_EQ(errors[0], "Failed to read file at filePath: " + path);

        // The new record is in place, and the old file beside it, untouched.
        EXPECT_EQ(FileBytes(path), Fresh());
        const auto kept = Kept();
        ASSERT_EQ(kept.size(), 1u);
        const std::string keptPath = DataFolder() + "/" + kept[0];
        EXPECT_TRUE(Log::Contains(LogLevel::Warning, "kept as " + keptPath));
        switch (c.kind) {
            case Kind::Bytes:
                EXPECT_EQ(FileBytes(keptPath), c.bytes);
                break;
            case Kind::Huge:
                EXPECT_EQ(fs::file_size(keptPath), std::uintmax_t{100} << 30);
                break;
            case Kind::Fifo:
                EXPECT_TRUE(fs::is_fifo(keptPath));
                break;
            case Kind::Folder:
                EXPECT_TRUE(fs::is_directory(keptPath));
                break;
        }
        EXPECT_FALSE(SaveMgr::SavingFails());
    }
}

// A save file its reader may not open: the progress in it is kept aside, not replaced. Returns
// what went wrong, empty when all held (it may run in a process of its own, see below).
std::string SaveThatCannotBeOpened(const std::string& folder) {
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    SaveMgr::Data->Currency = 4321;
    SaveMgr::Save();
    const auto progress = Storage::ReadAllBytes(SaveMgr::FilePath());
    if (!progress || ::chmod(SaveMgr::FilePath().c_str(), 0) != 0)
        return "no save file to lock";
    SaveMgr::ResetStaticState();
    Settings::Unload();
    SaveMgr::Load();
    if (SaveMgr::Data->Currency != 0)
        return "the locked file was read";
    std::vector<std::string> kept;
    for (const std::string& name : Storage::ListFolder(folder))
        if (name.starts_with("Save_v10.Data.bad-"))
            kept.push_back(folder + "/" + name);
    if (kept.size() != 1)
        return std::to_string(kept.size()) + " files kept aside";
    ::chmod(kept[0].c_str(), 0644);
    if (Storage::ReadAllBytes(kept[0]) != progress)
        return "the kept file does not hold the progress";  // it could not be recovered
    return {};
}

TEST_F(SaveRecoveryTest, ASaveThatCannotBeOpenedIsKeptNotReplaced) {
    if (::geteuid() != 0) {
        EXPECT_EQ(SaveThatCannotBeOpened(DataFolder()), "");
        return;
    }
    // Permissions do not bind the superuser: the scenario runs as an unprivileged user, in a
    // process of its own that owns the data folder.
    constexpr uid_t nobody = 65534;
    ASSERT_EQ(::chown(DataFolder().c_str(), nobody, nobody), 0);
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string result = ::setgid(nobody) == 0 && ::setuid(nobody) == 0
                                 ? SaveThatCannotBeOpened(DataFolder())
                                 : "cannot become an unprivileged user";
        result = result.empty() ? "ok" : result;
        if (::write(pipe[1], result.data(), result.size()) < 0)
            ::_exit(2);
        ::_exit(0);
    }
    ::close(pipe[1]);
    std::string result;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        result.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(result, "ok");
}

TEST_F(SaveRecoveryTest, OnlyTheNewestFewUnreadableFilesAreKept) {
    Clock::SetFixed(DateTime(2024, 5, 1, 12, 0, 0, 0, DateTimeKind::Utc));
    for (int i = 0; i < 5; ++i) {
        Restart();
        const std::vector<std::uint8_t> garbage(10, static_cast<std::uint8_t>(i));
        ASSERT_TRUE(Storage::WriteAllBytes(SaveMgr::FilePath(), garbage));
        SaveMgr::Load();
        Clock::Advance(TimeSpan::FromSeconds(1));
    }
    const auto kept = Kept();
    ASSERT_EQ(kept.size(), SaveMgr::KeptUnreadableFiles);
    EXPECT_EQ(kept.front(), "Save_v10.Data.bad-20240501-120002");
    EXPECT_EQ(kept.back(), "Save_v10.Data.bad-20240501-120004");
    EXPECT_EQ(FileBytes(DataFolder() + "/" + kept.back()), std::vector<std::uint8_t>(10, 4));
}

TEST_F(SaveRecoveryTest, TemporaryFilesOfInterruptedSavesAreRemovedAtStart) {
    pid_t gone = 0;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(posix_spawn(&gone, program, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ::waitpid(gone, &status, 0);
    const std::string stray = DataFolder() + "/.Save_v10.Data.tmp-" + std::to_string(gone) + "-4";
    const std::string settings =
        DataFolder() + "/.settings.json.tmp-" + std::to_string(gone) + "-0";
    WriteTextFile(stray, "half a record");
    WriteTextFile(settings, "{\"half");

    SaveMgr::Load();
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_FALSE(fs::exists(settings));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, stray));
    EXPECT_EQ(Storage::ListFolder(DataFolder()), std::vector<std::string>{"Save_v10.Data"});
}

TEST_F(SaveRecoveryTest, ValuesTheGameCannotProduceAreClampedAtLoad) {
    SaveData impossible;
    impossible.LaunchCount = -4;
    impossible.Level = -1;
    impossible.Loops = -7;
    impossible.Currency = -50;  // possible: the balance itself is not checked
    impossible.UnlockProgress = 7.5f;
    impossible.CurrentSkin = -2;
    impossible.SkinUnlocks = {0, -3, 2, -1};
    impossible.SpeedUpgrade = 1'000'000'000;  // a bee faster than any level
    impossible.StingUpgrade = -5;
    impossible.BaseUpgrade = 40;
    impossible.KeysCollected = 9;
    impossible.PlayerMissionData = {{-1, -20, false}, {2, 5, true}};
    ASSERT_TRUE(Storage::WriteAllBytes(SaveMgr::FilePath(), impossible.Serialize().Value.value()));

    SaveMgr::Load();
    SaveData expected = impossible;
    expected.LaunchCount = 0;
    expected.Level = 0;
    expected.Loops = 0;
    expected.UnlockProgress = 1.0f;
    expected.CurrentSkin = 0;
    expected.SkinUnlocks = {0, 2};
    expected.SpeedUpgrade = SaveData::MaxTrackUpgrade;
    expected.StingUpgrade = 0;
    expected.BaseUpgrade = SaveData::MaxHiveUpgrade;
    expected.KeysCollected = SaveData::MaxKeys;
    expected.PlayerMissionData = {{0, 0, false}, {2, 5, true}};
    EXPECT_EQ(*SaveMgr::Data, expected);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(CountLevel(LogLevel::Warning), 12);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "SpeedUpgrade 1000000000 is outside"));
    EXPECT_TRUE(Kept().empty());  // a readable record is kept as it is, clamped
}

TEST_F(SaveRecoveryTest, FailingSavesAreReportedUntilOneWorksAgain) {
    SaveMgr::Load();
    EXPECT_FALSE(SaveMgr::SavingFails());
    Storage::InjectWriteFailure(0, 2);
    SaveMgr::Save();
    EXPECT_TRUE(SaveMgr::SavingFails());
    SaveMgr::Save();
    EXPECT_TRUE(SaveMgr::SavingFails());
    Log::Clear();
    SaveMgr::Data->Currency = 70;
    SaveMgr::Save();
    EXPECT_FALSE(SaveMgr::SavingFails());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Saving works again"));
    Restart();
    SaveMgr::Load();
    EXPECT_EQ(SaveMgr::Data->Currency, 70);
}

}  // namespace
