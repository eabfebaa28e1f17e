// A whole session on the headless backend, over a tiny scene of its own: what the script commands
// do to frames and time, and what the state dump reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/engine_modules.h"
#include "app/session.h"
#include "backends/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/time.h"
#include "support/temp_folder.h"

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-session");
        ASSERT_FALSE(root_.empty()) << "could not make a temporary folder";
        std::filesystem::create_directories(root_ / "assets/scenes");
        Write("assets/scenes/Tiny.json",
              R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera"}]}]})");
        Storage::SetAssetsFolder((root_ / "assets").string());
        Storage::SetDataFolder((root_ / "data").string());
        Log::SetEchoToStderr(false);
        Log::Clear();
    }
    void TearDown() override {
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        Log::SetEchoToStderr(true);
        RemoveTempFolder(root_);
    }

    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root_ / relative) << text;
    }
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    // Runs a session with `script` and returns its exit status; the dump (if any) lands in
    // dump.json.
    int Run(const std::string& script, std::optional<int> frames = std::nullopt) {
        Write("script.txt", script);
        options_.Headless = true;
        options_.Script = Path("script.txt");
        options_.DumpState = Path("dump.json");
        options_.Frames = frames;
        Engine engine;
        InstallEngineModules(engine);
        HeadlessBackend backend(engine, 0.02);
        Session session(options_, Introspection{}, engine, backend);
        return session.Run();
    }
    nlohmann::json Dump() const {
        std::ifstream in(root_ / "dump.json");
        return nlohmann::json::parse(in);
    }

    std::filesystem::path root_;
    CommandLine options_;
};

TEST_F(SessionTest, FramesAndSecondsAdvanceTheRun) {
    ASSERT_EQ(Run("frames 9\nseconds 1\n", 5), 0);
    const auto dump = Dump();
    // Frame 1 boots; 9 frames; 1 s at 0.02 s a frame is 50 frames; then 5 more.
    EXPECT_EQ(dump["frame"], 65);
    EXPECT_NEAR(dump["time"].get<double>(), 64 * 0.02, 1e-9);
    EXPECT_EQ(dump["scene"], "Tiny");
    EXPECT_TRUE(dump["state"].is_null());
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_TRUE(dump["log"].is_array());
}

TEST_F(SessionTest, UntilTimesOutAsAScriptError) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("frames 1\nuntil scene Elsewhere 0.5\n"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("script:2: timed out after 0.5 s waiting for scene Elsewhere"),
              std::string::npos)
        << err;
}

TEST_F(SessionTest, UntilReturnsAsSoonAsTheConditionHolds) {
    ASSERT_EQ(Run("until scene Tiny 1\n"), 0);
    EXPECT_EQ(Dump()["frame"], 1);
}

TEST_F(SessionTest, ScriptErrorsStopBeforeTheRun) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("frames 2\nfly away\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("script:2: unknown command 'fly'"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root_ / "dump.json"));
}

TEST_F(SessionTest, AScriptThatIsNoRegularFileOrTooLargeIsRefused) {
    Write("huge.txt", std::string(FileLimits::Script + 1, '#'));
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {{"/dev/zero", "not a regular file"},
                 {Path("huge.txt"), "bytes such a file may hold"},
                 {Path("missing.txt"), "missing.txt"}};
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        options_.Script = c.path;
        options_.DumpState.reset();
        Engine engine;
        InstallEngineModules(engine);
        HeadlessBackend backend(engine, 0.02);
        EXPECT_EQ(Session(options_, Introspection{}, engine, backend).Run(), 1) << c.path;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("script:0: cannot read " + c.path, 0), 0u) << err;
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
}

TEST_F(SessionTest, TapOnNothingNamedIsAnError) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("tap-ui PlayButton\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "script:1: no active UI element named 'PlayButton'"),
              std::string::npos);
}

TEST_F(SessionTest, DumpCommandWritesMidRun) {
    ASSERT_EQ(Run("frames 2\ndump " + Path("mid.json") + "\nframes 3\n"), 0);
    std::ifstream in(root_ / "mid.json");
    EXPECT_EQ(nlohmann::json::parse(in)["frame"], 3);
    EXPECT_EQ(Dump()["frame"], 6);
}

}  // namespace
