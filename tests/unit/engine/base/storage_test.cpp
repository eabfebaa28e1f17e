/*
 * Exercises Storage against a real folder on disk and checks the results both through Storage
 * itself and through std::filesystem. The TempDataFolder fixture gives each test a new data
 * folder, clears armed write failures and empties the log. The failure tests first write a good
 * file, or none, then arm an injected failure that the following writes use up, and look at what
 * is left on disk. Storage keeps its folders, listener and failure count between calls, and the
 * fixture does not reset the assets folder or the listener, so tests that set those reset them
 * before they end.
 */
#include "platform/storage.h"
#include "engine/base/storage_changes.h"
#include "platform/log.h"

#include "unit/engine/base/temp_data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using StorageTest = TempDataFolder;

// Sets an environment variable for the scope of a test and restores it afterwards.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which is not the same as setting it to an
    // empty string.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            // The text is copied because a later setenv or unsetenv may change or free what getenv
            // points to.
            old_ = old;
        }
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    // Empty when the variable was not set at all. The destructor then removes it rather than
    // leaving it set to an empty string.
    std::optional<std::string> old_;
};

TEST_F(StorageTest, RelativePathsLiveInTheDataFolderAndAbsoluteOnesAreKept) {
    ASSERT_TRUE(Storage::WriteAllText("notes.txt", "relative"));
    EXPECT_EQ(Storage::ResolvePath("notes.txt"), Data() + "/notes.txt");
    EXPECT_TRUE(fs::is_regular_file(Data() + "/notes.txt"));

    const std::string absolute = Outside("elsewhere.txt");
    ASSERT_TRUE(Storage::WriteAllText(absolute, "absolute"));
    EXPECT_TRUE(fs::is_regular_file(absolute));
    // The bare name resolves inside the data folder, so the file written outside it is not found.
    EXPECT_FALSE(Storage::Exists("elsewhere.txt"));
    EXPECT_EQ(Storage::ReadAllText(absolute), "absolute");
}

TEST_F(StorageTest, WriteReplacesTheWholeFile) {
    ASSERT_TRUE(Storage::WriteAllText("a.txt", "a long first version of the file"));
    ASSERT_TRUE(Storage::WriteAllText("a.txt", "short"));
    // Writing over the old bytes without cutting the file would leave the tail of the longer first
    // version.
    EXPECT_EQ(Storage::ReadAllText("a.txt"), "short");
    ASSERT_TRUE(Storage::WriteAllText("a.txt", ""));
    // An existing empty file reads as an empty string, distinct from the nullopt of a missing one.
    EXPECT_EQ(Storage::ReadAllText("a.txt"), "");
    // The empty name stands for the data folder itself. One entry after three writes means that no
    // temporary file stayed behind.
    EXPECT_EQ(Storage::ListFolder(""), std::vector<std::string>{"a.txt"});
}

TEST_F(StorageTest, BytesRoundTripIncludingZerosAndHighBytes) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 70000; ++i) {  // larger than one read buffer
        // The i >> 8 term shifts the pattern every 256 bytes, so a block that is repeated or
        // misplaced shows up. Index 0 gives 0, while index 256 gives 7936 + 1, which is 1 as a
        // byte; without the term both would be 0.
        bytes.push_back(static_cast<std::uint8_t>(i * 31 + (i >> 8)));
    }
    // The pattern would give 54 and 85 here. A zero followed by 0xFF catches code that stops at a
    // terminator or treats bytes as signed characters.
    bytes[10] = 0;
    bytes[11] = 0xFF;
    ASSERT_TRUE(Storage::WriteAllBytes("Save_v10.Data", bytes));
    EXPECT_EQ(Storage::ReadAllBytes("Save_v10.Data"), bytes);
}

TEST_F(StorageTest, WriteCreatesMissingParentFolders) {
    ASSERT_TRUE(Storage::WriteAllText("Logs/deep/debug.txt", "x"));
    EXPECT_EQ(Storage::ReadAllText("Logs/deep/debug.txt"), "x");
}

TEST_F(StorageTest, ReadingAMissingFileGivesNothingAndSaysWhy) {
    std::string error;
    EXPECT_EQ(Storage::ReadAllText("missing.txt", &error), std::nullopt);
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;
    // The error argument may be left out, and the outcome is the same.
    EXPECT_EQ(Storage::ReadAllBytes("missing.txt"), std::nullopt);
    EXPECT_FALSE(Storage::Exists("missing.txt"));
}

// A failed atomic write, however far it got, must leave the old file exactly as it was and no
// temporary file behind; the failure is reported with the file's path.
struct InterruptedWrite {
    // How many bytes get through before the write fails. The second version of the text is 37
    // bytes long: 9 stops right after "version 2", and 1000 is more than there is to write, so the
    // failure comes only after the last byte.
    std::size_t afterBytes;
    const char* why;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a parameter is printed as raw bytes.
void PrintTo(const InterruptedWrite& w, std::ostream* os) {
    *os << w.why;
}

class InterruptedWriteTest : public TempDataFolder,
                             public ::testing::WithParamInterface<InterruptedWrite> {};

TEST_P(InterruptedWriteTest, OldFileStaysWholeAndNoTemporaryIsLeft) {
    SCOPED_TRACE(GetParam().why);
    const std::string old = "version 1: the player's precious progress";
    ASSERT_TRUE(Storage::WriteAllText("save.dat", old));

    // Armed only after the first version is in place, since the next write, whichever it is, uses
    // the failure up.
    Storage::InjectWriteFailure(GetParam().afterBytes);
    const StorageResult result =
        Storage::WriteAllText("save.dat", "version 2, which the disk cannot hold");
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Error.find(Storage::ResolvePath("save.dat")), std::string::npos)
        << result.Error;

    EXPECT_EQ(Storage::ReadAllText("save.dat"), old);
    EXPECT_EQ(Storage::ListFolder(""), std::vector<std::string>{"save.dat"});

    // The injected failure was used up: the next write goes through.
    ASSERT_TRUE(Storage::WriteAllText("save.dat", "version 3"));
    EXPECT_EQ(Storage::ReadAllText("save.dat"), "version 3");
}

INSTANTIATE_TEST_SUITE_P(Storage, InterruptedWriteTest,
                         ::testing::Values(InterruptedWrite{0, "nothing written"},
                                           InterruptedWrite{9, "part written"},
                                           InterruptedWrite{1000, "all written, flush fails"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, so the byte count is used instead of the wording:
                             // After0, After9, After1000.
                             return std::string("After") + std::to_string(info.param.afterBytes);
                         });

TEST_F(StorageTest, InjectedFailuresCountDownAndCanBeCleared) {
    ASSERT_TRUE(Storage::WriteAllText("f.txt", "old"));
    // The first number is the bytes let through, the second how many writes fail. Text and byte
    // writes draw on the same count, so the third write succeeds.
    Storage::InjectWriteFailure(1, 2);
    EXPECT_FALSE(Storage::WriteAllText("f.txt", "new"));
    EXPECT_FALSE(Storage::WriteAllBytes("f.txt", std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(Storage::WriteAllText("f.txt", "new"));

    Storage::InjectWriteFailure(0, 5);
    // Without this the next write would be the first of the five to fail.
    Storage::ClearWriteFailures();
    EXPECT_TRUE(Storage::WriteAllText("f.txt", "newer"));
    EXPECT_EQ(Storage::ReadAllText("f.txt"), "newer");
}

TEST_F(StorageTest, FailedFirstWriteLeavesNoFileAtAll) {
    Storage::InjectWriteFailure(2);
    EXPECT_FALSE(Storage::WriteAllText("new.txt", "content"));
    // There is no old version to fall back to, so a partial write must leave nothing under the
    // final name either.
    EXPECT_FALSE(Storage::Exists("new.txt"));
    EXPECT_TRUE(Storage::ListFolder("").empty());
}

TEST_F(StorageTest, RealRenameFailureCleansUpItsTemporary) {
    // A non-empty folder where the file should go cannot be replaced by a file.
    ASSERT_TRUE(Storage::CreateFolder("blocked/inner"));
    const StorageResult result = Storage::WriteAllText("blocked", "text");
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Error.empty());
    // The folder is still there with its content, and no temporary file lies beside it.
    EXPECT_EQ(Storage::ListFolder(""), std::vector<std::string>{"blocked"});
    EXPECT_EQ(Storage::ListFolder("blocked"), std::vector<std::string>{"inner"});
}

TEST_F(StorageTest, AppendAddsToTheEndAndCreatesTheFile) {
    ASSERT_TRUE(Storage::AppendAllText("analytics/app.jsonl", "{\"a\":1}\n"));
    ASSERT_TRUE(Storage::AppendAllText("analytics/app.jsonl", "{\"b\":2}\n"));
    EXPECT_EQ(Storage::ReadAllText("analytics/app.jsonl"), "{\"a\":1}\n{\"b\":2}\n");
}

TEST_F(StorageTest, FailedAppendLeavesNoPartialLine) {
    ASSERT_TRUE(Storage::AppendAllText("events.jsonl", "line one\n"));
    Storage::InjectWriteFailure(4);
    EXPECT_FALSE(Storage::AppendAllText("events.jsonl", "line two\n"));
    // The four bytes "line" that got through must not remain in the file.
    EXPECT_EQ(Storage::ReadAllText("events.jsonl"), "line one\n");
    // Leftover bytes would run into this text and give "lineline three", which would spoil a file
    // read line by line.
    ASSERT_TRUE(Storage::AppendAllText("events.jsonl", "line three\n"));
    EXPECT_EQ(Storage::ReadAllText("events.jsonl"), "line one\nline three\n");
}

TEST_F(StorageTest, DeleteRemovesFilesAndEmptyFoldersAndToleratesMissingOnes) {
    ASSERT_TRUE(Storage::WriteAllText("gone.txt", "x"));
    EXPECT_TRUE(Storage::Delete("gone.txt"));
    EXPECT_FALSE(Storage::Exists("gone.txt"));
    EXPECT_TRUE(Storage::Delete("gone.txt"));  // already missing

    ASSERT_TRUE(Storage::CreateFolder("empty"));
    EXPECT_TRUE(Storage::Delete("empty"));
    EXPECT_FALSE(Storage::Exists("empty"));

    ASSERT_TRUE(Storage::WriteAllText("full/file.txt", "x"));
    // Delete does not descend into folders: one that still holds a file is refused and its content
    // stays.
    const StorageResult result = Storage::Delete("full");
    EXPECT_FALSE(result.Ok);
    EXPECT_TRUE(Storage::Exists("full/file.txt"));
}

TEST_F(StorageTest, TheChangeListenerHearsOfEachChangeOnceItIsInPlaceAndOfNoFailure) {
    std::vector<std::string> heard;
    Storage::SetChangeListener([&](const std::string& path) {
        // Told only once the file is whole and in place: no temporary is left by then.
        for (const auto& name : Storage::ListFolder(""))
            EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
        heard.push_back(path);
    });
    ASSERT_TRUE(Storage::WriteAllText("save.txt", "one"));
    ASSERT_TRUE(Storage::AppendAllText("log/events.jsonl", "{}\n"));
    Storage::InjectWriteFailure(1, 2);  // the next two writes fail after one byte
    EXPECT_FALSE(Storage::WriteAllText("save.txt", "two"));
    EXPECT_FALSE(Storage::AppendAllText("log/events.jsonl", "{}\n"));
    ASSERT_TRUE(Storage::CreateFolder("folder"));
    ASSERT_TRUE(Storage::Delete("folder"));
    // The listener holds heard by reference, so it is taken off before heard goes out of scope.
    // The write that follows must leave no entry.
    Storage::SetChangeListener(nullptr);
    ASSERT_TRUE(Storage::WriteAllText("save.txt", "three"));

    // Paths arrive resolved and in the order of the changes. The folder appears twice, once for
    // its creation and once for its deletion; the log folder made on the way to events.jsonl is
    // not reported by itself.
    const std::vector<std::string> expected = {Data() + "/save.txt", Data() + "/log/events.jsonl",
                                               Data() + "/folder", Data() + "/folder"};
    EXPECT_EQ(heard, expected);
}

TEST_F(StorageTest, CreateFolderMakesParentsAndAcceptsExistingFolders) {
    EXPECT_TRUE(Storage::CreateFolder("a/b/c"));
    EXPECT_TRUE(fs::is_directory(Data() + "/a/b/c"));
    EXPECT_TRUE(Storage::CreateFolder("a/b/c"));

    ASSERT_TRUE(Storage::WriteAllText("plain", "a file"));
    // An existing folder is accepted, but a plain file is not, whether it has the wanted name or
    // stands where a parent should be.
    EXPECT_FALSE(Storage::CreateFolder("plain"));
    EXPECT_FALSE(Storage::CreateFolder("plain/sub"));
}

TEST_F(StorageTest, DefaultDataFolderFollowsXdgThenHome) {
    // An empty name drops the fixture's folder, so that the default is worked out from the
    // environment, anew for each block below.
    Storage::SetDataFolder("");
    {
        // setenv copies the value, so the temporary string behind c_str() need only last for this
        // statement.
        ScopedEnv xdg("XDG_DATA_HOME", Outside("xdg").c_str());
        ScopedEnv home("HOME", Outside("home").c_str());
        // Both variables are set here, and XDG_DATA_HOME wins.
        EXPECT_EQ(Storage::DataFolder(), Outside("xdg") + "/beeline");
        EXPECT_TRUE(fs::is_directory(Outside("xdg") + "/beeline"));  // created on first use
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", Outside("home").c_str());
        EXPECT_EQ(Storage::DataFolder(), Outside("home") + "/.local/share/beeline");
    }
    {
        // A relative XDG_DATA_HOME is not honoured.
        ScopedEnv xdg("XDG_DATA_HOME", "relative/path");
        ScopedEnv home("HOME", Outside("home").c_str());
        EXPECT_EQ(Storage::DataFolder(), Outside("home") + "/.local/share/beeline");
    }
    Storage::SetDataFolder(Data());
    EXPECT_EQ(Storage::DataFolder(), Data());
}

TEST_F(StorageTest, AssetsComeFromTheEnvironmentOrTheOverride) {
    // The two files differ in content, so what is read tells which folder it came from.
    ASSERT_TRUE(Storage::WriteAllText(Outside("assets-env/resources/remote_config.json"), "{}"));
    ASSERT_TRUE(Storage::WriteAllText(Outside("assets-set/resources/remote_config.json"), "[]"));
    {
        ScopedEnv env("BEELINE_ASSETS", Outside("assets-env").c_str());
        Storage::SetAssetsFolder("");  // forget any earlier search
        EXPECT_EQ(Storage::AssetsFolder(), Outside("assets-env"));
        EXPECT_EQ(Storage::ReadAsset("resources/remote_config.json"), "{}");

        // The variable is still set, so this shows that an explicit folder takes precedence over
        // it.
        Storage::SetAssetsFolder(Outside("assets-set"));
        EXPECT_EQ(Storage::ReadAsset("resources/remote_config.json"), "[]");
    }
    // Drops the override, whose folder is about to be deleted with the rest of the temporary tree.
    Storage::SetAssetsFolder("");
}

TEST_F(StorageTest, MissingAssetIsLoggedAsAnError) {
    Storage::SetAssetsFolder(Outside("no-assets"));
    EXPECT_EQ(Storage::ReadAsset("scenes/Level1.json"), std::nullopt);
    // The fixture emptied the log before the test, so the entry comes from the read above.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/Level1.json"));
    Storage::SetAssetsFolder("");
}

}  // namespace
