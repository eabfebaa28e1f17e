// The shipped program on failing storage: a small file system that fills up during play, and a
// data folder that cannot be written at all. Play goes on, every failure is logged, the player
// sees the note that progress cannot be saved, and what was earned meanwhile is written once
// space returns. The full file system is a tmpfs of the test's own, mounted in a mount namespace
// of its own where the machine allows it (root); elsewhere that part is skipped.

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "game/save/SaveMgr.h"
#include "game/ui/SaveNotice.h"
#include "level_program.h"
#include "platform/storage.h"

namespace {

namespace fs = std::filesystem;

const char* kPlayToTheWin =
    "until state MenuState 10\ntap 540 960\nautopilot on\nuntil panel UIPanelWin open 60\n"
    "seconds 3.5\n";

// Mounts of this test process (and the programs it starts) stay in a namespace of its own, so
// they vanish with it however it ends. False where that is not allowed.
bool OwnMountNamespace() {
    static const bool done = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
}

bool MountTmpfs(const fs::path& at, const std::string& size) {
    fs::create_directories(at);
    return ::mount("tmpfs", at.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
}

// Fills the file system of `folder` with one file until no byte more fits.
void FillUp(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, block.data(), 1) > 0) {
    }
    ::close(fd);
}

// The texts of the notes a state dump shows.
std::vector<std::string> NotesOf(const nlohmann::json& dump) {
    std::vector<std::string> notes;
    for (const auto& entry : dump.at("texts")) {
        if (entry.at("object") == "Message")
            notes.push_back(entry.at("text"));
    }
    return notes;
}

// Whether an error line of the dump's log contains `fragment`.
bool LoggedError(const nlohmann::json& dump, const std::string& fragment) {
    for (const auto& line : dump.at("log")) {
        if (line.at("level") == "error" &&
            line.at("text").get<std::string>().find(fragment) != std::string::npos)
            return true;
    }
    return false;
}

class DiskFault : public LevelProgram {
protected:
    void SetUp() override {
        LevelProgram::SetUp();
        // Every level is the first shipped one, which the autopilot wins.
        const fs::path assets = root_ / "assets";
        CopyShippedAssets(assets);
        WriteTextFile(assets / "data" / "levels.json",
                      OnlyLevelTableJson("prefabs/levels/level_01.json"));
        assets_ = assets.string();
    }
    void TearDown() override {
        for (auto it = mounts_.rbegin(); it != mounts_.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
        LevelProgram::TearDown();
    }

    // Runs the program on `data` with `script` (the final dump in dump.json); when `during` is
    // given, it runs once the file `cue` appears, while the program goes on.
    ProgramRun RunOn(const fs::path& data, const std::string& script, const std::string& cue = "",
                     const std::function<void()>& during = {}) {
        WriteTextFile(root_ / "script.txt", script);
        std::vector<std::string> args = {
            Program().string(), "--headless",     "--seed",   "7",
            "--data-dir",       data.string(),    "--script", Path("script.txt"),
            "--dump-state",     Path("dump.json")};
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            if (std::string(*entry).rfind("BEELINE_ASSETS=", 0) != 0)
                environment.push_back(*entry);
        }
        environment.push_back("BEELINE_ASSETS=" + assets_);
        if (!during)
            return RunProgram(args, root_, environment);
        auto run =
            std::async(std::launch::async, [&] { return RunProgram(args, root_, environment); });
        while (!fs::exists(Path(cue)) &&
               run.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
        }
        during();
        return run.get();
    }

    // The record on disk in `data`, as the next start would load it.
    static SaveData RecordIn(const fs::path& data) {
        const auto bytes = Storage::ReadAllBytes((data / "Save_v10.Data").string());
        const auto record = bytes ? SaveData::Deserialize(*bytes) : Nrbf::Result<SaveData>();
        EXPECT_TRUE(record) << record.Error;
        return record ? *record.Value : SaveData();
    }

    std::vector<fs::path> mounts_;
};

TEST_F(DiskFault, AFullDiskIsToldAndTheProgressIsWrittenWhenSpaceReturns) {
    if (!OwnMountNamespace())
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    const fs::path data = root_ / "small";
    ASSERT_TRUE(MountTmpfs(data, "1m"));
    mounts_.push_back(data);

    // A first start with room to spare.
    const ProgramRun first = RunOn(data, "until state MenuState 10\nframes 2\n");
    ASSERT_EQ(first.Status, 0) << first.Errors;
    const SaveData before = RecordIn(data);
    ASSERT_EQ(before.LaunchCount, 1);

    // Full: the start's own save fails, the player is told, and level 1 is played and won.
    FillUp(data / "filler");
    const std::string script = "until state MenuState 10\nframes 2\ndump " + Path("boot.json") +
                               "\ntap 540 960\nautopilot on\nuntil panel UIPanelWin open 60\n"
                               "seconds 3.5\ndump " +
                               Path("full.json") +
                               "\nframes 1200\n"  // space returns meanwhile
                               "tap-ui NextButton\nuntil state MenuState 10\ntap 540 960\n"
                               "until panel UIPanelWin open 60\nframes 30\ndump " +
                               Path("again.json") + "\nseconds 3.5\n";
    const ProgramRun full = RunOn(data, script, "full.json", [&] { fs::remove(data / "filler"); });
    ASSERT_EQ(full.Status, 0) << full.Errors;

    const nlohmann::json boot = Dump("boot.json");
    EXPECT_EQ(NotesOf(boot), std::vector<std::string>{std::string(SaveNotice::CannotSaveText)});
    EXPECT_TRUE(LoggedError(boot, "No space left on device"));
    const nlohmann::json whileFull = Dump("full.json");
    EXPECT_EQ(whileFull.at("save").at("Level"), 1);  // play went on
    EXPECT_GT(whileFull.at("save").at("Currency").get<int>(), before.Currency);
    EXPECT_TRUE(NotesOf(whileFull).empty()) << "the note went by itself";

    // Space returned: the next save wrote everything, the level won while full included.
    const nlohmann::json again = Dump("again.json");
    EXPECT_EQ(NotesOf(again), std::vector<std::string>{std::string(SaveNotice::SavedAgainText)});
    EXPECT_EQ(LogCount(again, "Saving works again: the record was written to " +
                                  (data / "Save_v10.Data").string()),
              1);
    const SaveData after = RecordIn(data);
    EXPECT_EQ(after.Level, 2);
    EXPECT_EQ(after.Currency, Dump().at("save").at("Currency").get<int>());
    EXPECT_GT(after.Currency, whileFull.at("save").at("Currency").get<int>());
    EXPECT_EQ(after.LaunchCount, 2);
}

TEST_F(DiskFault, AReadOnlyDataFolderIsToldAndPlayGoesOn) {
    fs::path data = root_ / "locked";
    const bool mounted = OwnMountNamespace() && MountTmpfs(data, "4m");
    if (mounted)
        mounts_.push_back(data);
    else if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser, and no file system can be mounted";
    fs::create_directories(data);
    const ProgramRun first = RunOn(data, kPlayToTheWin);
    ASSERT_EQ(first.Status, 0) << first.Errors;
    ASSERT_EQ(RecordIn(data).Level, 1);

    // A second folder holding an unreadable save, which must survive untouched.
    const fs::path broken = data / "broken";
    fs::create_directories(broken);
    const std::string garbage = "not a save file";
    WriteTextFile(broken / "Save_v10.Data", garbage);

    if (mounted)
        ASSERT_EQ(::mount(nullptr, data.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    else
        for (const fs::path& folder : {data, data / "analytics", broken})
            fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const auto onDisk = Storage::ReadAllBytes((data / "Save_v10.Data").string());

    const ProgramRun locked = RunOn(
        data, "until state MenuState 10\nframes 2\ndump " + Path("boot.json") +
                  "\ntap 540 960\nautopilot on\nuntil panel UIPanelWin open 60\nseconds 3.5\n");
    ASSERT_EQ(locked.Status, 0) << locked.Errors;
    EXPECT_EQ(NotesOf(Dump("boot.json")),
              std::vector<std::string>{std::string(SaveNotice::CannotSaveText)});
    EXPECT_TRUE(LoggedError(Dump(), "Unable to save data!"));
    EXPECT_EQ(Dump().at("save").at("Level"), 2);  // level 1 won again, in memory
    EXPECT_EQ(Storage::ReadAllBytes((data / "Save_v10.Data").string()), onDisk);

    const ProgramRun unreadable = RunOn(broken, "until state MenuState 10\nframes 2\n");
    ASSERT_EQ(unreadable.Status, 0) << unreadable.Errors;
    EXPECT_TRUE(LoggedError(Dump(), "Failed to read file at filePath: "));
    EXPECT_TRUE(LoggedError(Dump(), "could not be kept aside, so it stays where it is"));
    EXPECT_EQ(NotesOf(Dump()), std::vector<std::string>{std::string(SaveNotice::CannotSaveText)});
    EXPECT_EQ(Storage::ReadAllText((broken / "Save_v10.Data").string()), garbage);

    if (!mounted)
        for (const fs::path& folder : {data, data / "analytics", broken})
            fs::permissions(folder, fs::perms::owner_all);
}

}  // namespace
