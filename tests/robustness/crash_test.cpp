// crash_test [RUNS] [SEED]: kills a saving process with SIGKILL at random moments, RUNS times
// (default 200), and checks after every kill what a player would find at the next start:
// - the save file holds the last record whose save had finished, or the one being saved when the
//   process died, whole (never a mixture, never unreadable); the stored settings and a JSON record
//   the same;
// - the next start (SaveMgr::Load) removes every temporary file the killed writes left, and
//   nothing else: no unreadable file was ever kept aside.
// The saving process is the game's own save code (SaveMgr, Settings, JsonSaveData) in a loop that
// changes the record and saves, as the game does after each change, and reports each finished
// round through a pipe. Prints one summary line and exits 0 when every run held.

#include "game/core/JsonSaveData.h"
#include "game/save/SaveMgr.h"
#include "platform/log.h"
#include "platform/storage.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// A JSON record saved beside the save file, as the analytics counters are.
class CrashRecord : public JsonSaveData<CrashRecord> {
public:
    static constexpr std::string_view TypeName = "CrashRecord";
    static constexpr auto JsonFields() {
        return std::tuple{JsonField{"Round", &CrashRecord::Round},
                          JsonField{"Padding", &CrashRecord::Padding}};
    }
    int Round = 0;
    std::string Padding;
};

// The save record of round `n`: every part of it follows from n, so a torn or mixed file shows.
SaveData RecordOf(int n) {
    SaveData data;
    data.LaunchCount = n;
    data.Level = n;
    data.Loops = n / 7;
    data.Currency = n * 3;
    data.SkinUnlocks.assign(static_cast<std::size_t>(n % 9), n);
    data.HiveUnlocks.assign(static_cast<std::size_t>(n % 4), n);
    for (int i = 0; i < n % 5; ++i)
        data.PlayerMissionData.push_back({i, n, (n + i) % 2 == 0});
    data.KeysCollected = n % 4;
    data.Vibrate = n % 2 == 0;
    return data;
}

// The stored setting of round `n`: its number and a length of text that follows from it.
std::string SettingOf(int n) {
    return std::to_string(n) + "/" + std::string(static_cast<std::size_t>(n % 3000), 'p');
}

// The saving process: rounds from `first` on until it is killed.
[[noreturn]] void SaveForever(int first, int report) {
    SaveMgr::ResetStaticState();
    Settings::Unload();
    Log::SetEchoToStderr(false);
    SaveMgr::Load();
    for (int n = first;; ++n) {
        *SaveMgr::Data = RecordOf(n);
        SaveMgr::Save();
        Settings::SetString("Round", SettingOf(n));
        CrashRecord record;
        record.Round = n;
        record.Padding = std::string(static_cast<std::size_t>(n % 5000), 'q');
        record.Save();
        if (::write(report, &n, sizeof n) != sizeof n)
            ::_exit(3);
        Log::Clear();
    }
}

struct Failure {
    int run;
    std::string what;
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    if (runs <= 0) {
        std::cerr << "usage: crash_test [RUNS] [SEED]\n";
        return 2;
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "beeline-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "crash test: cannot make a temporary folder\n";
        return 1;
    }
    const std::filesystem::path folder = pattern;
    Storage::SetDataFolder(folder.string());
    Log::SetEchoToStderr(false);

    std::mt19937 random(seed);
    std::vector<Failure> failures;
    // The round each file held when last looked at (0: the new record, or no file yet).
    int saveRound = 0, settingsRound = 0, recordRound = 0;
    int interrupted = 0;
    int totalRounds = 0;
    double aliveMicros = 0;  // how long the saving processes lived, all together
    const auto started = std::chrono::steady_clock::now();
    for (int run = 0; run < runs && failures.size() < 10; ++run) {
        const int first = std::max({saveRound, settingsRound, recordRound}) + 1;
        int pipe[2];
        if (::pipe(pipe) != 0) {
            std::cerr << "crash test: no pipe\n";
            return 1;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipe[0]);
            SaveForever(first, pipe[1]);
        }
        ::close(pipe[1]);
        // Kill within the first few rounds, at a moment spread evenly over them: during one of
        // the writes most of the time. A round's length is learnt from the runs so far.
        const double roundMicros =
            totalRounds > 0 ? aliveMicros / totalRounds : 30'000.0;  // a guess until then
        const auto delay = std::chrono::microseconds(static_cast<long long>(
            std::uniform_real_distribution<double>(100.0, 100.0 + 4 * roundMicros)(random)));
        const auto forked = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        aliveMicros +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - forked)
                .count();
        int status = 0;
        ::waitpid(child, &status, 0);
        std::optional<int> reported;  // the last round all three files had finished
        for (int n = 0; ::read(pipe[0], &n, sizeof n) == sizeof n;) {
            reported = n;
            ++totalRounds;
        }
        ::close(pipe[0]);

        auto fail = [&](const std::string& what) { failures.push_back({run, what}); };
        // A file holds the round it held before or the first one of this run when no round was
        // reported; else the reported round or the one after it.
        auto check = [&](const char* file, int round, bool whole, int& before) {
            const int low = reported ? *reported : before;
            const int high = reported ? *reported + 1 : first;
            if (!whole)
                fail(std::string(file) + " holds a mixture of rounds");
            else if (round != low && round != high)
                fail(std::string(file) + " holds round " + std::to_string(round) + ", not " +
                     std::to_string(low) + " or " + std::to_string(high));
            before = round;
        };
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().find(".tmp-") != std::string::npos) {
                ++interrupted;
                break;
            }
        }

        // What is on disk now, before the next start touches it.
        if (const auto bytes = Storage::ReadAllBytes(SaveMgr::FilePath())) {
            const auto record = SaveData::Deserialize(*bytes);
            if (!record)
                fail("the save file does not load: " + record.Error);
            else
                check("the save file", record.Value->Level,
                      *record.Value == RecordOf(record.Value->Level), saveRound);
        } else if (saveRound != 0 || reported) {
            fail("the save file is gone");
        }
        Settings::Unload();
        Log::Clear();
        const std::string setting = Settings::GetString("Round", SettingOf(0));
        if (Log::Contains(LogLevel::Error, ""))
            fail("the stored settings do not load");
        const int settingRound = std::atoi(setting.c_str());
        check("the stored settings", settingRound, setting == SettingOf(settingRound),
              settingsRound);
        Log::Clear();
        const CrashRecord record = CrashRecord::Load();
        if (Log::Contains(LogLevel::Error, ""))
            fail("the JSON record does not load");
        check("the JSON record", record.Round,
              record.Padding.size() == static_cast<std::size_t>(record.Round % 5000), recordRound);

        // The next start: the game's own load, which sweeps what the killed writes left.
        SaveMgr::ResetStaticState();
        Settings::Unload();
        Log::Clear();
        SaveMgr::Load();
        if (Log::Contains(LogLevel::Error, ""))
            fail("the next start logged an error: " + Log::Entries().back().Text);
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "Save_v10.Data" && name != "settings.json" && name != "CrashRecord.save")
                fail("'" + name + "' is left after the next start");
        }
        SaveMgr::ResetStaticState();
        Settings::Unload();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);

    for (const Failure& failure : failures)
        std::cerr << "crash test: run " << failure.run << ": " << failure.what << "\n";
    std::printf(
        "crash test: %d runs killed with SIGKILL (%d rounds of saves finished, %d kills "
        "interrupted a write), %.1f s: %s\n",
        runs, totalRounds, interrupted, seconds,
        failures.empty() ? "every save loaded whole, no temporary file survived the next "
                           "start"
                         : "FAILED");
    return failures.empty() ? 0 : 1;
}
