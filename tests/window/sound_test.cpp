// The game's sound in a window, as heard: the program plays the first level with SDL's disk audio
// driver writing what the speakers would get to a file, and sox measures it. A level is heard (a
// track well above silence that never clips); with the sound switch off the track is silent. The
// synthesised sounds are kept in the data folder between starts.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/save/SaveData.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "window_harness.h"

namespace {

// The sox program on the PATH, or empty.
std::filesystem::path Sox() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / "sox";
        if (std::filesystem::exists(candidate))
            return candidate;
    }
    return {};
}

class WindowSound : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto reason = window_test::NeedDisplay())
            GTEST_SKIP() << *reason;
        sox_ = Sox();
        ASSERT_FALSE(sox_.empty()) << "sox is not installed (scripts/setup installs it)";
        root_ = MakeTempFolder("beeline-sound");
        ASSERT_FALSE(root_.empty());
    }
    void TearDown() override { RemoveTempFolder(root_); }

    void WriteSave(bool soundOn) {
        SaveData record;
        record.Sound = soundOn;
        const auto bytes = record.Serialize();
        ASSERT_TRUE(bytes) << bytes.Error;
        std::filesystem::create_directories(root_ / "data");
        std::ofstream(root_ / "data" / "Save_v10.Data", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.Value->data()),
                   static_cast<std::streamsize>(bytes.Value->size()));
    }

    // Runs the program in a window with `script`; the sound goes to track.raw.
    ProgramRun Play(const std::string& script) {
        std::ofstream(root_ / "script.txt") << script;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string e = *entry;
            if (e.rfind("BEELINE_ASSETS=", 0) != 0 && e.rfind("SDL_AUDIODRIVER=", 0) != 0 &&
                e.rfind("ASAN_OPTIONS=", 0) != 0)
                environment.push_back(e);
        }
        environment.push_back("SDL_AUDIODRIVER=disk");
        environment.push_back("SDL_DISKAUDIOFILE=" + (root_ / "track.raw").string());
        // The GL driver keeps allocations until exit; those are not the game's leaks.
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
        return RunProgram({BEELINE_BINARY, "--seed", "7", "--data-dir", (root_ / "data").string(),
                           "--script", (root_ / "script.txt").string(), "--frames", "1"},
                          root_, environment);
    }

    // sox's figures of the track ("RMS amplitude", "Maximum amplitude", "Length (seconds)", ...).
    std::map<std::string, double> Measure() {
        const ProgramRun stat =
            RunProgram({sox_.string(), "-t", "raw", "-r", "48000", "-e", "floating-point", "-b",
                        "32", "-c", "2", (root_ / "track.raw").string(), "-n", "stat"},
                       root_);
        std::map<std::string, double> figures;
        std::istringstream lines(stat.Errors);
        std::string line;
        while (std::getline(lines, line)) {
            const auto colon = line.find(':');
            if (colon == std::string::npos)
                continue;
            std::string name = line.substr(0, colon);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            std::string collapsed;
            for (char c : name) {
                if (c != ' ' || (!collapsed.empty() && collapsed.back() != ' '))
                    collapsed += c;
            }
            try {
                figures[collapsed] = std::stod(line.substr(colon + 1));
            } catch (...) {
            }
        }
        return figures;
    }

    std::filesystem::path sox_;
    std::filesystem::path root_;
};

const char* kLaunch = "until scene Forest 20\nuntil state MenuState 20\nseconds 0.5\ntap 270 480\n";

TEST_F(WindowSound, ALevelIsHeardWithoutClipping) {
    const ProgramRun run =
        Play(std::string(kLaunch) + "autopilot on\nuntil state EndState 90\nseconds 2\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_NE(run.Errors.find("Sound output: 48000 Hz, 2 channels, driver disk"), std::string::npos)
        << run.Errors;
    ASSERT_TRUE(std::filesystem::exists(root_ / "track.raw"));
    const auto figures = Measure();
    ASSERT_TRUE(figures.count("RMS amplitude")) << "sox gave no figures";
    EXPECT_GT(figures.at("Length (seconds)"), 4.0);
    EXPECT_GT(figures.at("RMS amplitude"), 0.01);  // well above silence (-40 dBFS)
    EXPECT_LE(figures.at("Maximum amplitude"), 0.9);
    EXPECT_GE(figures.at("Minimum amplitude"), -0.9);
}

TEST_F(WindowSound, WithTheSoundSwitchOffTheTrackIsSilent) {
    WriteSave(false);
    const ProgramRun run = Play(std::string(kLaunch) + "autopilot on\nseconds 3\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    ASSERT_TRUE(std::filesystem::exists(root_ / "track.raw")) << run.Errors;
    const auto figures = Measure();
    ASSERT_TRUE(figures.count("RMS amplitude")) << "sox gave no figures";
    EXPECT_GT(figures.at("Length (seconds)"), 1.0);  // the device ran, and wrote silence
    EXPECT_EQ(figures.at("Maximum amplitude"), 0.0);
    EXPECT_EQ(figures.at("Minimum amplitude"), 0.0);
}

// The first start keeps the synthesised sounds; the next one reads them (the file stays as it
// was, not written again), and a damaged file is synthesised and kept again, byte for byte as the
// first start kept it.
TEST_F(WindowSound, TheSoundsAreKeptAtTheFirstStartAndReadAtTheNext) {
    const std::filesystem::path kept = root_ / "data" / "cache" / "sounds.bin";
    const std::string menu = "until state MenuState 20\n";
    ProgramRun run = Play(menu);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    ASSERT_TRUE(std::filesystem::exists(kept)) << run.Errors;
    auto bytes = [&] {
        std::ifstream in(kept, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string first = bytes();
    // A file written again is a new file renamed over the old one: another inode.
    struct stat before {};
    ASSERT_EQ(::stat(kept.c_str(), &before), 0);

    run = Play(menu);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    struct stat after {};
    ASSERT_EQ(::stat(kept.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the kept sounds were synthesised again";
    EXPECT_EQ(run.Errors.find("synthesised again"), std::string::npos) << run.Errors;

    std::string damaged = first;
    damaged[damaged.size() / 2] ^= 0x10;
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << damaged;
    run = Play(menu);
    ASSERT_EQ(run.Status, 0) << run.Errors;
    EXPECT_TRUE(bytes() == first) << "the damaged file was not made again";
}

}  // namespace
