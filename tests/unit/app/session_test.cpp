// A whole session on the headless backend, over a tiny scene of its own: what the script commands
// do to frames and time, and what the state dump reports.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/engine_modules.h"
#include "app/session.h"
#include "backends/headless/headless_backend.h"
#include "platform/debug_console.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/time.h"
#include "support/temp_folder.h"

namespace {

// Gives each test its own asset and data folders and a way to run a script in them. Storage and
// Log are set through static calls and so outlive a test, which is why TearDown puts them back.
// options_ lasts for the whole test, so a second Run starts from the settings of the first and
// overwrites them.
class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-session");
        ASSERT_FALSE(root_.empty()) << "could not make a temporary folder";
        std::filesystem::create_directories(root_ / "assets/scenes");
        // The scene file holds no name of its own: "Tiny" in the scripts and the dump comes from
        // the file name. With only a camera in it, any UI element a script names is absent.
        Write("assets/scenes/Tiny.json",
              R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
                 "components": [{"type": "Camera"}]}]})");
        Storage::SetAssetsFolder((root_ / "assets").string());
        Storage::SetDataFolder((root_ / "data").string());
        // Tests compare what lands on stderr, in one case from its very first character, so log
        // lines must not be mixed in.
        Log::SetEchoToStderr(false);
        Log::Clear();
    }
    void TearDown() override {
        // The folders are unset before the files go, so that Storage does not keep pointing at a
        // deleted folder.
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        Log::SetEchoToStderr(true);
        RemoveTempFolder(root_);
    }

    void Write(const std::string& relative, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before a session reads it. The parent folder must exist already, as the stream creates
        // none.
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
        // Set on each call, so a count given to one Run does not carry over to the next. These
        // frames come on top of those the script runs.
        options_.Frames = frames;
        // Each Run builds a new engine, so frame numbers start over. The engine is declared first
        // and so destroyed last, after the backend and session built on it.
        Engine engine;
        InstallEngineModules(engine);
        HeadlessBackend backend(engine, 0.02);
        Session session(options_, Introspection{}, engine, backend);
        return session.Run();
    }
    nlohmann::json Dump() const {
        std::ifstream in(root_ / "dump.json");
        // Parsing throws if the run wrote no dump, which fails the test.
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
    // The boot frame adds no time, so 65 frames make 64 steps, or 1.28 s. The tolerance absorbs
    // the rounding of repeated additions of 0.02.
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
    // The condition is checked before a frame is run, so only the boot frame is counted.
    EXPECT_EQ(Dump()["frame"], 1);
}

TEST_F(SessionTest, ScriptErrorsStopBeforeTheRun) {
    testing::internal::CaptureStderr();
    // The script is parsed whole before anything runs: the valid "frames 2" ahead of the bad line
    // has no effect, and the exit leaves no dump.
    EXPECT_EQ(Run("frames 2\nfly away\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("script:2: unknown command 'fly'"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(root_ / "dump.json"));
}

TEST_F(SessionTest, AScriptThatIsNoRegularFileOrTooLargeIsRefused) {
    // One byte over the limit. The text is a single long comment, which would parse without error,
    // so only its size can cause the refusal.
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

// A console container of two entries whose names hold spaces.
class Counter : public DebugConsole::OptionContainer {
public:
    // Presses grows by the Step in force at the time of the press, so the total shows when each
    // press happened as well as how many there were.
    int Presses = 0;
    int Step = 1;
    std::vector<DebugConsole::OptionAction> Actions() override {
        // The callbacks hold a pointer to this object, so it must stay alive for as long as the
        // console can call them.
        return {{"Press", "Test", "Press Me", 0, [this] { Presses += Step; }}};
    }
    std::vector<DebugConsole::OptionProperty> Properties() override {
        DebugConsole::OptionProperty step;
        step.Name = "Step";
        step.DisplayName = "Step Size";
        step.Get = [this] { return std::to_string(Step); };
        step.Set = [this](std::string_view text) {
            // Refusing all but two values lets a test provoke a refusal. Step is left as it was in
            // that case.
            if (text != "2" && text != "3")
                return false;
            Step = text[0] - '0';
            return true;
        };
        return {step};
    }
};

TEST_F(SessionTest, DebugCommandsReachTheConsoleByName) {
    Counter counter;
    DebugConsole::AddOptionContainer(counter);
    EXPECT_EQ(Run("debug Press\ndebug-set Step Size 3\ndebug Press Me\n"), 0);
    // Press adds 1, Step becomes 3, and "Press Me" adds 3, which makes 4. Both the name and the
    // display name find an entry, spaces included, and in debug-set the last word is the value.
    EXPECT_EQ(counter.Presses, 4);
    // Entry 0 is the Press action, so the property comes second. Its value is the text that Get
    // returns.
    EXPECT_EQ(Dump()["debugConsole"]["options"][1]["value"], "3");

    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("debug Jump\n"), 1);
    EXPECT_NE(
        testing::internal::GetCapturedStderr().find("script:1: no debug console action 'Jump'"),
        std::string::npos);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("debug-set Step 9\n"), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "script:1: the debug console property 'Step' refused '9'"),
              std::string::npos);
    // The counter belongs to the test, not to the engine, so the 3 set in the first run outlasts
    // the later ones, and the refused 9 changes nothing.
    EXPECT_EQ(counter.Step, 3);
    // The console still refers to the local counter, so it is cleared before the counter goes out
    // of scope.
    DebugConsole::Reset();
}

TEST_F(SessionTest, IfRunsItsCommandOnlyWhileItsConditionsHold) {
    Counter counter;
    DebugConsole::AddOptionContainer(counter);
    EXPECT_EQ(Run("if scene Tiny debug Press\n"
                  "if scene Elsewhere debug Press\n"
                  "if scene Tiny and not scene Elsewhere debug Press\n"
                  "if scene Tiny and ui PlayButton debug Press\n"),
              0);
    // The first and third lines press. The fourth does not: a UI element that is absent makes its
    // condition false and is no error.
    EXPECT_EQ(counter.Presses, 2);
    EXPECT_EQ(Dump()["frame"], 1) << "if advances no frame";
    DebugConsole::Reset();
}

TEST_F(SessionTest, WhenRulesRunOnceEachTimeTheirConditionsComeToHoldDuringWaits) {
    Counter counter;
    DebugConsole::AddOptionContainer(counter);
    // The scene holds from the start: the rule runs at the first wait, once however long the
    // waits last; a rule that never holds never runs; a cleared rule runs no more.
    EXPECT_EQ(Run("when scene Tiny debug Press\n"
                  "when scene Elsewhere debug Press\n"
                  "debug-set Step 2\n"
                  "frames 5\nseconds 0.5\nuntil scene Tiny 1\n"
                  "when clear\n"
                  "when not scene Tiny debug Press\n"
                  "frames 3\n"),
              0);
    // The total of 2 is a single press made after Step became 2. Had the rule run when it was
    // declared, it would have added 1; running at every frame would have added far more.
    EXPECT_EQ(counter.Presses, 2);
    EXPECT_EQ(Dump()["frame"], 1 + 5 + 25 + 3) << "rules advance no frame of their own";

    // A rule's failing command ends the run like any script error, and names the rule's line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run("frames 1\nwhen scene Tiny tap-ui PlayButton\nframes 3\n"), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("script:3: (the 'when' rule of line 2) no active UI element named "
                       "'PlayButton'"),
              std::string::npos)
        << err;
    DebugConsole::Reset();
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
    // Boot and two frames make 3. The dump itself takes no frame, so the run ends at 6.
    EXPECT_EQ(nlohmann::json::parse(in)["frame"], 3);
    EXPECT_EQ(Dump()["frame"], 6);
}

// The headless backend made to behave like a window: the run goes on after the script until the
// player closes it, here after `closeAfter` frames.
class WindowLikeDriver final : public FrameDriver {
public:
    // Forwards everything to the inner driver except the two answers that make a run interactive.
    // It keeps a reference, so the inner driver must outlive it.
    WindowLikeDriver(FrameDriver& inner, int closeAfter) : inner_(inner), closeAfter_(closeAfter) {}
    void SetPointer(bool held, Vector2 position) override { inner_.SetPointer(held, position); }
    void MovePointer(Vector2 position) override { inner_.MovePointer(position); }
    bool PointerHeld() const override { return inner_.PointerHeld(); }
    Vector2 PointerPosition() const override { return inner_.PointerPosition(); }
    void Frame() override { inner_.Frame(); }
    int FramesRun() const override { return inner_.FramesRun(); }
    double RealTime() const override { return inner_.RealTime(); }
    bool Interactive() const override { return true; }
    // Reads the inner driver's own count, so frames run before the script or live commands began
    // count towards closing too.
    bool CloseRequested() const override { return inner_.FramesRun() >= closeAfter_; }

private:
    FrameDriver& inner_;
    int closeAfter_;
};

TEST_F(SessionTest, AStepwiseRunRunsOneFramePerResumeAndCommandsThatRunNoneInBetween) {
    Write("script.txt", "frames 3\nautopilot on\nclock +1h\ndump " + Path("mid.json") +
                            "\ntap 10 10\nuntil scene Tiny 1\n");
    options_.Script = Path("script.txt");
    Engine engine;
    InstallEngineModules(engine);
    HeadlessBackend backend(engine, 0.02);
    Session session(options_, Introspection{}, engine, backend);
    FrameTask<int> run = session.Play();
    int resumes = 0;
    // Resume returns true after a frame and false once the run is over. The assertion in the loop
    // catches a resume that runs no frame or more than one; the final call, which returns false,
    // runs none, as the count of 6 afterwards shows.
    while (run.Resume()) {
        ++resumes;
        ASSERT_EQ(backend.FramesRun(), resumes);
    }
    // The boot frame, three frames, the tap's two; the rest run no frame.
    EXPECT_EQ(resumes, 6);
    EXPECT_EQ(backend.FramesRun(), 6);
    EXPECT_EQ(run.Result(), 0);
    std::ifstream in(root_ / "mid.json");
    EXPECT_EQ(nlohmann::json::parse(in)["frame"], 4);
}

TEST_F(SessionTest, CommandsGivenWhileTheGameRunsRunBeforeTheNextFrameAndErrorsDoNotEndIt) {
    Engine engine;
    InstallEngineModules(engine);
    HeadlessBackend headless(engine, 0.02);
    WindowLikeDriver window(headless, 40);
    Session session(options_, Introspection{}, engine, window);
    FrameTask<int> run = session.Play();
    // No script is set, so these five resumes are plain frames of a run kept going by the window.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(run.Resume());

    std::string error;
    // Text is parsed at once: a bad command is refused here, through the error argument, and does
    // not disturb the run.
    EXPECT_FALSE(session.Command("fly away", error));
    EXPECT_EQ(error, "script:1: unknown command 'fly'");
    ASSERT_TRUE(
        session.Command("until scene Elsewhere 0.1\nframes 2\ndump " + Path("live.json"), error))
        << error;
    // Accepted commands run inside later resumes, so the timeout is reported on stderr while this
    // loop runs and not by Command. The commands after it still run.
    testing::internal::CaptureStderr();
    while (run.Resume()) {
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("command: timed out after 0.1 s waiting for scene Elsewhere"),
              std::string::npos)
        << err;
    EXPECT_EQ(run.Result(), 0);
    EXPECT_EQ(headless.FramesRun(), 40);  // played on until the window closed
    // Five frames, five more while waiting in vain, two: the dump sees twelve.
    std::ifstream in(root_ / "live.json");
    EXPECT_EQ(nlohmann::json::parse(in)["frame"], 12);
}

}  // namespace
